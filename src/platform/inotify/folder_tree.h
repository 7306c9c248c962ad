#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace noeda {

// The watched folders as a tree of names: each folder knows its parent, its
// own name and its inotify watch, so a renamed folder is one update and the
// memory grows with the number of folders, not with their path lengths.
// Paths are built from the chain of parents when someone asks.
class FolderTree {
 public:
  using Index = std::uint32_t;
  static constexpr Index kNoFolder = UINT32_MAX;
  static constexpr int kNoWatch = -1;

  // `name` is the absolute path for a folder without a parent.
  Index add(Index parent, std::string name);
  // Frees each folder of `folders`, which must hold every folder under them
  // (as subtree() gives). Indices are reused by later add() calls.
  void remove(const std::vector<Index>& folders);
  void clear();

  bool contains(Index folder) const;
  // Changes each time an index is reused, so a stale reference can tell.
  std::uint32_t generation(Index folder) const { return folders_[folder].generation; }
  Index parent(Index folder) const { return folders_[folder].parent; }
  const std::string& name(Index folder) const { return folders_[folder].name; }
  int watch(Index folder) const { return folders_[folder].watch; }
  bool hasChildren(Index folder) const { return folders_[folder].childCount > 0; }
  void setWatch(Index folder, int watch);
  Index folderOfWatch(int watch) const;
  std::size_t watchCount() const { return byWatch_.size(); }

  // A linear scan of all folders: only folder moves and removals need it.
  Index findChild(Index parent, std::string_view name) const;
  void move(Index folder, Index newParent, std::string newName);
  // The folder and every folder under it, the folder first.
  std::vector<Index> subtree(Index folder) const;

  std::string path(Index folder) const;

 private:
  struct Folder {
    Index parent = kNoFolder;
    std::uint32_t childCount = 0;
    std::uint32_t generation = 0;
    int watch = kNoWatch;
    bool inUse = false;
    std::string name;
  };

  std::vector<Folder> folders_;
  std::vector<Index> freeIndices_;
  std::unordered_map<int, Index> byWatch_;
};

// `folder` + "/" + `name`, without doubling the slash after "/".
std::string joinPath(std::string_view folder, std::string_view name);

}  // namespace noeda
