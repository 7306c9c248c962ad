#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser/found_browser.h"
#include "platform/browser/known_browsers.h"

namespace noeda {

// Hands the host program at `hostPath` (absolute) to each of the
// `installed` browsers: its host manifest goes into the browser's per-user
// folder (placeHostManifest). A path that cannot go into a manifest writes
// nothing and is every browser's failure.
std::vector<FoundBrowser> registerHost(const std::string& hostPath, const UserFolders& folders,
                                       const std::vector<const KnownBrowser*>& installed);

// The same for this user: the known browsers installed here, found through
// the XDG application folders and the user's folders. Nothing without a
// home folder.
std::vector<FoundBrowser> registerHostWithInstalledBrowsers(const std::string& hostPath);
// The same, asking `hasDesktopEntry` about the application folders, so a
// program that has read them already reads them once.
std::vector<FoundBrowser> registerHostWithInstalledBrowsers(
    const std::string& hostPath, const std::function<bool(std::string_view)>& hasDesktopEntry);

}  // namespace noeda
