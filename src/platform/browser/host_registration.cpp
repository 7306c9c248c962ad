#include "platform/browser/host_registration.h"

#include <map>

#include "platform/browser/bridge_names.h"
#include "platform/browser/host_manifest.h"
#include "platform/desktop/desktop_entry_index.h"
#include "runtime/log.h"

namespace noeda {

std::vector<FoundBrowser> registerHost(const std::string& hostPath, const UserFolders& folders,
                                       const std::vector<const KnownBrowser*>& installed) {
  const std::string pathProblem = hostPathProblem(hostPath);
  if (!pathProblem.empty()) debugLog("browser bridge: " + pathProblem);
  // Browsers that share a folder (Firefox and its ESR) share one manifest.
  std::map<std::string, ManifestOutcome> placed;
  std::vector<FoundBrowser> found;
  for (const KnownBrowser* browser : installed) {
    const std::string folder = browser->hostsFolder.resolve(folders);
    FoundBrowser entry{browser->name,
                       browser->family,
                       browser->desktopEntryIDs,
                       browser->extensionsPage,
                       browser->keepsUnsignedAddOns,
                       folder + "/" + browserHostManifestFile,
                       pathProblem};
    if (pathProblem.empty()) {
      auto [at, isNew] = placed.try_emplace(folder);
      if (isNew) {
        at->second = placeHostManifest(folder, hostManifestText(browser->family, hostPath));
        if (!at->second.failure.empty()) debugLog("browser bridge: " + at->second.failure);
      }
      entry.failure = at->second.failure;
    }
    found.push_back(std::move(entry));
  }
  return found;
}

std::vector<FoundBrowser> registerHostWithInstalledBrowsers(
    const std::string& hostPath, const std::function<bool(std::string_view)>& hasDesktopEntry) {
  const std::optional<UserFolders> folders = UserFolders::fromEnvironment();
  if (!folders) return {};
  return registerHost(hostPath, *folders,
                      installedBrowsers(knownBrowsers(), *folders, hasDesktopEntry));
}

std::vector<FoundBrowser> registerHostWithInstalledBrowsers(const std::string& hostPath) {
  const DesktopEntryIndex entries(DesktopEntryIndex::standardDataDirectories(), "C");
  return registerHostWithInstalledBrowsers(
      hostPath, [&entries](std::string_view id) { return entries.findById(id) != nullptr; });
}

}  // namespace noeda
