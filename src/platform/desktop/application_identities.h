#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tracking/workspace.h"

namespace noeda {

// What the window system says about the owner of a window.
struct WindowOwner {
  std::optional<int> processID;
  std::string wmClassInstance;  // first WM_CLASS string
  std::string wmClassName;      // second WM_CLASS string
};

// Turns a window's owner into an application: its desktop-entry ID and the
// entry's localized Name, found from the process's launch environment, its
// Flatpak or Snap identity, StartupWMClass and WM_CLASS against the XDG
// application folders, and the executable's name as the last resort.
// Results are cached per process. Safe to call from any thread.
class ApplicationIdentities {
 public:
  struct Options {
    // Folders holding "applications/"; empty means $XDG_DATA_HOME and
    // $XDG_DATA_DIRS with their standard defaults.
    std::vector<std::string> dataDirectories;
    // Locale for Name[...] lookups, e.g. "de_DE"; empty means the
    // environment's (LC_ALL, LC_MESSAGES, LANG).
    std::string locale;
    // Where process information lives ("/proc"), so tests can use their own.
    std::string procRoot = "/proc";
    // The program's own process: its windows (the popover, the
    // preferences) are Noeda under its own identity, whether or not a
    // desktop entry names it, so the activity monitor can leave them out.
    std::optional<int> ownProcessID;
  };

  ApplicationIdentities();
  explicit ApplicationIdentities(Options options);
  ~ApplicationIdentities();
  ApplicationIdentities(const ApplicationIdentities&) = delete;
  ApplicationIdentities& operator=(const ApplicationIdentities&) = delete;

  RunningApplication identify(const WindowOwner& owner);
  // Whether the application folders hold a desktop entry of this ID.
  bool hasEntry(std::string_view id);
  // Re-reads the application folders (after applications were installed).
  void reload();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace noeda
