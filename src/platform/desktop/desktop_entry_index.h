#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace noeda {

// What the index keeps of one application's desktop entry.
struct IndexedApplication {
  std::string id;    // the desktop-file ID without ".desktop"
  std::string name;  // Name in the index's locale
  std::string startupWMClass;
  std::string execProgram;
  bool noDisplay = false;
};

// The applications of the XDG application folders ("<data dir>/applications"),
// each under its desktop-file ID: the path below the folder with '/' turned
// into '-'. Of entries with the same ID the one in the earlier data directory
// wins, including a Hidden one, which removes the application. Where several
// applications match a lookup, a displayed one (not NoDisplay) is preferred,
// then the smallest ID, so answers do not depend on folder order.
class DesktopEntryIndex {
 public:
  // $XDG_DATA_HOME (default ~/.local/share), then $XDG_DATA_DIRS (default
  // /usr/local/share:/usr/share), then the Flatpak and Snap export folders
  // where they are not listed already. Relative values are ignored.
  static std::vector<std::string> standardDataDirectories(
      std::optional<std::string_view> xdgDataHome, std::optional<std::string_view> xdgDataDirs,
      std::optional<std::string_view> home);
  // The same from this process's environment.
  static std::vector<std::string> standardDataDirectories();

  DesktopEntryIndex() = default;
  // Reads every desktop file of the folders; Name is taken for `locale`.
  DesktopEntryIndex(std::vector<std::string> dataDirectories, std::string_view locale);

  std::size_t size() const { return applications_.size(); }

  // The ID of the desktop file at an absolute path: relative to the
  // applications folder holding it, else from its file name alone.
  std::string idForPath(std::string_view path) const;

  const IndexedApplication* findById(std::string_view id) const;
  // The first application whose ID starts with `prefix`.
  const IndexedApplication* findByIdPrefix(std::string_view prefix) const;
  // By ID, ignoring ASCII case, or by the last part of a reverse-DNS ID
  // ("nautilus" finds org.gnome.Nautilus).
  const IndexedApplication* findByIdIgnoringCase(std::string_view name) const;
  // By StartupWMClass, ignoring ASCII case.
  const IndexedApplication* findByStartupWMClass(std::string_view wmClass) const;
  // By the program Exec starts. A truncated name (the kernel's 15-character
  // command name) matches programs that start with it.
  const IndexedApplication* findByExecProgram(std::string_view program, bool truncated) const;

 private:
  using Lookup = std::unordered_map<std::string, std::size_t>;
  const IndexedApplication* find(const Lookup& lookup, const std::string& key) const;

  std::vector<std::string> dataDirectories_;
  // In preference order: displayed first, then by ID.
  std::vector<IndexedApplication> applications_;
  Lookup byId_;
  Lookup byLowerId_;
  Lookup byLowerLastComponent_;
  Lookup byLowerWMClass_;
  Lookup byExecProgram_;
};

}  // namespace noeda
