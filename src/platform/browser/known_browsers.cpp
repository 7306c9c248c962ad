#include "platform/browser/known_browsers.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "platform/posix/config_home.h"
#include "platform/posix/home_folder.h"

namespace noeda {
namespace {

using Base = UserPath::Base;

// The Chromium family keeps a user's data, host manifests included, in
// one folder of $XDG_CONFIG_HOME per product and channel.
KnownBrowser chromiumBrowser(std::string name, std::vector<std::string> ids,
                             const std::string& folder, std::string page) {
  return {std::move(name),
          BrowserFamily::chromium,
          std::move(ids),
          {{Base::configHome, folder}},
          {Base::configHome, folder + "/NativeMessagingHosts"},
          std::move(page)};
}

// Firefox reads host manifests from ~/.mozilla whatever $XDG_CONFIG_HOME
// says, while its profiles are in ~/.mozilla or, for a user it first met
// in version 147 or later, $XDG_CONFIG_HOME/mozilla.
KnownBrowser firefoxBrowser(std::string name, std::vector<std::string> ids,
                            bool keepsUnsignedAddOns) {
  return {std::move(name),
          BrowserFamily::firefox,
          std::move(ids),
          {{Base::home, ".mozilla/firefox"}, {Base::configHome, "mozilla/firefox"}},
          {Base::home, ".mozilla/native-messaging-hosts"},
          "about:addons",
          keepsUnsignedAddOns};
}

bool isFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::optional<UserFolders> UserFolders::fromEnvironment() {
  const std::optional<std::string> home = homeFolder();
  const std::optional<std::string> config = noeda::configHome();
  if (!home || !config) return std::nullopt;
  return UserFolders{*home, *config};
}

std::string UserPath::resolve(const UserFolders& folders) const {
  return (base == Base::home ? folders.home : folders.configHome) + "/" + relative;
}

const std::vector<KnownBrowser>& knownBrowsers() {
  static const std::vector<KnownBrowser> table{
      chromiumBrowser("Chromium", {"chromium", "chromium-browser"}, "chromium",
                      "chrome://extensions"),
      chromiumBrowser("Google Chrome", {"google-chrome"}, "google-chrome", "chrome://extensions"),
      chromiumBrowser("Google Chrome Beta", {"google-chrome-beta"}, "google-chrome-beta",
                      "chrome://extensions"),
      chromiumBrowser("Google Chrome Dev", {"google-chrome-unstable"}, "google-chrome-unstable",
                      "chrome://extensions"),
      chromiumBrowser("Brave", {"brave-browser"}, "BraveSoftware/Brave-Browser",
                      "brave://extensions"),
      chromiumBrowser("Microsoft Edge", {"microsoft-edge"}, "microsoft-edge", "edge://extensions"),
      chromiumBrowser("Microsoft Edge Beta", {"microsoft-edge-beta"}, "microsoft-edge-beta",
                      "edge://extensions"),
      chromiumBrowser("Microsoft Edge Dev", {"microsoft-edge-dev"}, "microsoft-edge-dev",
                      "edge://extensions"),
      firefoxBrowser("Firefox", {"firefox"}, false),
      firefoxBrowser("Firefox ESR", {"firefox-esr"}, true),
  };
  return table;
}

std::vector<const KnownBrowser*> installedBrowsers(
    const std::vector<KnownBrowser>& table, const UserFolders& folders,
    const std::function<bool(std::string_view)>& hasDesktopEntry) {
  std::vector<bool> byEntry(table.size(), false);
  // Each existing profile folder with the browsers that name it, in order.
  std::map<std::string, std::vector<std::size_t>> sharers;
  for (std::size_t i = 0; i < table.size(); ++i) {
    byEntry[i] = std::ranges::any_of(table[i].desktopEntryIDs, hasDesktopEntry);
    for (const UserPath& profile : table[i].profileFolders) {
      const std::string path = profile.resolve(folders);
      if (isFolder(path)) sharers[path].push_back(i);
    }
  }
  std::vector<bool> found = byEntry;
  for (const auto& [path, browsers] : sharers) {
    if (std::ranges::none_of(browsers, [&](std::size_t i) { return byEntry[i]; })) {
      found[browsers.front()] = true;
    }
  }
  std::vector<const KnownBrowser*> installed;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (found[i]) installed.push_back(&table[i]);
  }
  return installed;
}

}  // namespace noeda
