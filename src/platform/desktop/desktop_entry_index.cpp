#include "platform/desktop/desktop_entry_index.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>

#include "platform/desktop/desktop_entry.h"
#include "runtime/environment.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view desktopSuffix = ".desktop";

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::string withoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

void addAbsolute(std::vector<std::string>& directories, std::string_view path) {
  if (path.empty() || path.front() != '/') return;
  std::string normal = withoutTrailingSlashes(path);
  if (std::find(directories.begin(), directories.end(), normal) == directories.end()) {
    directories.push_back(std::move(normal));
  }
}

// "sub/folder/app.desktop" -> "sub-folder-app".
std::string idFromRelativePath(std::string_view relative) {
  std::string id(relative.substr(0, relative.size() - desktopSuffix.size()));
  std::replace(id.begin(), id.end(), '/', '-');
  return id;
}

}  // namespace

std::vector<std::string> DesktopEntryIndex::standardDataDirectories(
    std::optional<std::string_view> xdgDataHome, std::optional<std::string_view> xdgDataDirs,
    std::optional<std::string_view> home) {
  std::vector<std::string> directories;
  const bool homeUsable = home && !home->empty() && home->front() == '/';
  if (xdgDataHome && !xdgDataHome->empty() && xdgDataHome->front() == '/') {
    addAbsolute(directories, *xdgDataHome);
  } else if (homeUsable) {
    addAbsolute(directories, withoutTrailingSlashes(*home) + "/.local/share");
  }
  std::string_view systemDirs = "/usr/local/share:/usr/share";
  if (xdgDataDirs && !xdgDataDirs->empty()) systemDirs = *xdgDataDirs;
  std::size_t start = 0;
  while (start <= systemDirs.size()) {
    auto end = systemDirs.find(':', start);
    if (end == std::string_view::npos) end = systemDirs.size();
    addAbsolute(directories, systemDirs.substr(start, end - start));
    start = end + 1;
  }
  if (homeUsable) {
    addAbsolute(directories, withoutTrailingSlashes(*home) + "/.local/share/flatpak/exports/share");
  }
  addAbsolute(directories, "/var/lib/flatpak/exports/share");
  addAbsolute(directories, "/var/lib/snapd/desktop");
  return directories;
}

std::vector<std::string> DesktopEntryIndex::standardDataDirectories() {
  return standardDataDirectories(environmentVariable("XDG_DATA_HOME"),
                                 environmentVariable("XDG_DATA_DIRS"), environmentVariable("HOME"));
}

DesktopEntryIndex::DesktopEntryIndex(std::vector<std::string> dataDirectories,
                                     std::string_view locale)
    : dataDirectories_(std::move(dataDirectories)) {
  std::set<std::string, std::less<>> seen;
  for (const auto& dataDirectory : dataDirectories_) {
    const fs::path folder = fs::path(dataDirectory) / "applications";
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied,
                                          error);
    // Entry symlinks (as in the Flatpak exports) are followed, folder
    // symlinks are not, so a link loop cannot trap the walk.
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
      const auto& file = *walk;
      const std::string relative = file.path().lexically_relative(folder).generic_string();
      if (!relative.ends_with(desktopSuffix) || relative.size() == desktopSuffix.size()) continue;
      std::error_code typeError;
      if (!file.is_regular_file(typeError)) continue;
      std::string id = idFromRelativePath(relative);
      if (seen.contains(id)) continue;
      const auto entry = readDesktopEntry(file.path().string());
      if (!entry) continue;  // unreadable: a later folder's entry may serve
      seen.insert(id);
      if (entry->hidden || entry->type != "Application") continue;
      applications_.push_back(IndexedApplication{std::move(id), entry->nameFor(locale),
                                                 entry->startupWMClass, entry->execProgram,
                                                 entry->noDisplay});
    }
  }
  std::sort(applications_.begin(), applications_.end(),
            [](const IndexedApplication& a, const IndexedApplication& b) {
              return std::tie(a.noDisplay, a.id) < std::tie(b.noDisplay, b.id);
            });
  for (std::size_t i = 0; i < applications_.size(); ++i) {
    const auto& application = applications_[i];
    // emplace keeps the first, most preferred, application for a key.
    byId_.emplace(application.id, i);
    byLowerId_.emplace(lower(application.id), i);
    if (const auto dot = application.id.rfind('.'); dot != std::string::npos) {
      byLowerLastComponent_.emplace(lower(application.id.substr(dot + 1)), i);
    }
    if (!application.startupWMClass.empty()) {
      byLowerWMClass_.emplace(lower(application.startupWMClass), i);
    }
    if (!application.execProgram.empty()) byExecProgram_.emplace(application.execProgram, i);
  }
}

std::string DesktopEntryIndex::idForPath(std::string_view path) const {
  for (const auto& dataDirectory : dataDirectories_) {
    const std::string folder = dataDirectory + "/applications/";
    if (path.size() > folder.size() && path.starts_with(folder) && path.ends_with(desktopSuffix)) {
      return idFromRelativePath(path.substr(folder.size()));
    }
  }
  std::string name(path.substr(path.rfind('/') + 1));
  if (name.ends_with(desktopSuffix)) name.resize(name.size() - desktopSuffix.size());
  return name;
}

const IndexedApplication* DesktopEntryIndex::find(const Lookup& lookup,
                                                  const std::string& key) const {
  const auto found = lookup.find(key);
  return found == lookup.end() ? nullptr : &applications_[found->second];
}

const IndexedApplication* DesktopEntryIndex::findById(std::string_view id) const {
  return find(byId_, std::string(id));
}

const IndexedApplication* DesktopEntryIndex::findByIdPrefix(std::string_view prefix) const {
  for (const auto& application : applications_) {
    if (application.id.starts_with(prefix)) return &application;
  }
  return nullptr;
}

const IndexedApplication* DesktopEntryIndex::findByIdIgnoringCase(std::string_view name) const {
  if (name.empty()) return nullptr;
  const std::string key = lower(name);
  if (const auto* application = find(byLowerId_, key)) return application;
  return find(byLowerLastComponent_, key);
}

const IndexedApplication* DesktopEntryIndex::findByStartupWMClass(std::string_view wmClass) const {
  if (wmClass.empty()) return nullptr;
  return find(byLowerWMClass_, lower(wmClass));
}

const IndexedApplication* DesktopEntryIndex::findByExecProgram(std::string_view program,
                                                               bool truncated) const {
  if (program.empty()) return nullptr;
  if (const auto* application = find(byExecProgram_, std::string(program))) return application;
  if (!truncated) return nullptr;
  for (const auto& application : applications_) {
    if (application.execProgram.starts_with(program)) return &application;
  }
  return nullptr;
}

}  // namespace noeda
