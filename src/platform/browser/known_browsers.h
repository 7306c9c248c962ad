#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace noeda {

// How a browser is told about a native-messaging host and how the
// extension gets into it.
enum class BrowserFamily { chromium, firefox };

// The folders the browsers' per-user paths start from.
struct UserFolders {
  std::string home;
  std::string configHome;  // $XDG_CONFIG_HOME, or ~/.config

  // From this process's environment; none without a home folder.
  static std::optional<UserFolders> fromEnvironment();
};

// A path below one of the user's folders.
struct UserPath {
  enum class Base { home, configHome };
  Base base;
  std::string relative;

  std::string resolve(const UserFolders& folders) const;
};

// One browser Noeda can hand its native-messaging host to: the native
// packages' layout (a Flatpak or Snap browser keeps its folders inside its
// sandbox and cannot start a program outside it).
struct KnownBrowser {
  std::string name;
  BrowserFamily family;
  // The IDs of its desktop entries, which are also the application
  // identities the workspace gives its windows.
  std::vector<std::string> desktopEntryIDs;
  // Folders that exist once it has run for this user.
  std::vector<UserPath> profileFolders;
  // Where it looks for per-user host manifests.
  UserPath hostsFolder;
  // The page that lists its extensions, as typed in its address bar.
  std::string extensionsPage;
  // Installs an unsigned add-on for good once told to (Firefox ESR); release
  // Firefox keeps one only until it quits.
  bool keepsUnsignedAddOns = false;
};

// Every browser above, in the order the views list them.
const std::vector<KnownBrowser>& knownBrowsers();

// The browsers of `table` installed for this user: those with a desktop
// entry (`hasDesktopEntry` answers for one ID), and those whose profile
// folder exists. Browsers that share a profile folder (Firefox and Firefox
// ESR) cannot be told apart by it: an existing shared folder counts for
// none of them when one of them has its desktop entry, else for the first.
std::vector<const KnownBrowser*> installedBrowsers(
    const std::vector<KnownBrowser>& table, const UserFolders& folders,
    const std::function<bool(std::string_view)>& hasDesktopEntry);

}  // namespace noeda
