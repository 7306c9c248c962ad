#include "platform/inotify/folder_tree.h"

#include <cstdint>
#include <utility>

namespace noeda {

FolderTree::Index FolderTree::add(Index parent, std::string name) {
  Index index;
  if (!freeIndices_.empty()) {
    index = freeIndices_.back();
    freeIndices_.pop_back();
  } else {
    index = static_cast<Index>(folders_.size());
    folders_.emplace_back();
  }
  Folder& folder = folders_[index];
  folder.parent = parent;
  folder.childCount = 0;
  ++folder.generation;
  folder.watch = kNoWatch;
  folder.inUse = true;
  folder.name = std::move(name);
  if (parent != kNoFolder) ++folders_[parent].childCount;
  return index;
}

void FolderTree::remove(const std::vector<Index>& folders) {
  for (Index index : folders) {
    Folder& folder = folders_[index];
    if (!folder.inUse) continue;
    if (folder.watch != kNoWatch) byWatch_.erase(folder.watch);
    if (folder.parent != kNoFolder) --folders_[folder.parent].childCount;
    folder.inUse = false;
    folder.watch = kNoWatch;
    folder.name = std::string();  // gives long names' storage back
    freeIndices_.push_back(index);
  }
}

void FolderTree::clear() {
  folders_ = {};
  freeIndices_ = {};
  byWatch_ = {};
}

bool FolderTree::contains(Index folder) const {
  return folder < folders_.size() && folders_[folder].inUse;
}

void FolderTree::setWatch(Index folder, int watch) {
  folders_[folder].watch = watch;
  byWatch_.emplace(watch, folder);
}

FolderTree::Index FolderTree::folderOfWatch(int watch) const {
  const auto found = byWatch_.find(watch);
  return found == byWatch_.end() ? kNoFolder : found->second;
}

FolderTree::Index FolderTree::findChild(Index parent, std::string_view name) const {
  for (Index index = 0; index < folders_.size(); ++index) {
    const Folder& folder = folders_[index];
    if (folder.inUse && folder.parent == parent && folder.name == name) return index;
  }
  return kNoFolder;
}

void FolderTree::move(Index folder, Index newParent, std::string newName) {
  Folder& moved = folders_[folder];
  if (moved.parent != kNoFolder) --folders_[moved.parent].childCount;
  moved.parent = newParent;
  ++folders_[newParent].childCount;
  moved.name = std::move(newName);
}

std::vector<FolderTree::Index> FolderTree::subtree(Index folder) const {
  std::vector<Index> result{folder};
  if (folders_[folder].childCount == 0) return result;
  // One pass over all folders; each chain of parents is followed once
  // thanks to the remembered answers.
  constexpr std::uint8_t unknown = 0, inside = 1, outside = 2;
  std::vector<std::uint8_t> membership(folders_.size(), unknown);
  membership[folder] = inside;
  std::vector<Index> chain;
  for (Index index = 0; index < folders_.size(); ++index) {
    if (!folders_[index].inUse || membership[index] != unknown) continue;
    chain.clear();
    Index step = index;
    while (step != kNoFolder && membership[step] == unknown) {
      chain.push_back(step);
      step = folders_[step].parent;
    }
    const std::uint8_t answer = step == kNoFolder ? outside : membership[step];
    for (Index member : chain) {
      membership[member] = answer;
      if (answer == inside) result.push_back(member);
    }
  }
  return result;
}

std::string FolderTree::path(Index folder) const {
  std::vector<const std::string*> names;
  std::size_t length = 0;
  for (Index step = folder; step != kNoFolder; step = folders_[step].parent) {
    names.push_back(&folders_[step].name);
    length += folders_[step].name.size() + 1;
  }
  std::string result;
  result.reserve(length);
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!result.empty() && result.back() != '/') result += '/';
    result += **name;
  }
  return result;
}

std::string joinPath(std::string_view folder, std::string_view name) {
  std::string result;
  result.reserve(folder.size() + name.size() + 1);
  result += folder;
  if (result.empty() || result.back() != '/') result += '/';
  result += name;
  return result;
}

}  // namespace noeda
