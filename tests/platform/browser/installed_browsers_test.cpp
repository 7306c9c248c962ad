#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/browser/known_browsers.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

struct InstalledCase {
  const char* what;
  std::vector<std::string> folders;  // made below the temporary folder
  std::set<std::string> entries;     // desktop entries found
  std::vector<std::string> expected;
};

std::vector<std::string> installedNames(const UserFolders& folders,
                                        const std::set<std::string>& entries) {
  std::vector<std::string> names;
  const auto hasEntry = [&](std::string_view id) { return entries.contains(std::string(id)); };
  for (const KnownBrowser* browser : installedBrowsers(knownBrowsers(), folders, hasEntry)) {
    names.push_back(browser->name);
  }
  return names;
}

TEST(InstalledBrowsers, ABrowserCountsByItsDesktopEntryOrItsProfileFolder) {
  const InstalledCase cases[] = {
      {"nothing", {}, {}, {}},
      {"Chromium's profile", {"config/chromium"}, {}, {"Chromium"}},
      {"a profile under ~/.config while $XDG_CONFIG_HOME is elsewhere",
       {"home/.config/chromium"},
       {},
       {}},
      {"entries of several",
       {},
       {"google-chrome-beta", "brave-browser", "microsoft-edge"},
       {"Google Chrome Beta", "Brave", "Microsoft Edge"}},
      {"Brave's nested profile", {"config/BraveSoftware/Brave-Browser"}, {}, {"Brave"}},
      {"Ubuntu's Chromium entry", {}, {"chromium-browser"}, {"Chromium"}},
      {"a Firefox profile alone is Firefox", {"home/.mozilla/firefox"}, {}, {"Firefox"}},
      {"so is one in the XDG layout", {"config/mozilla/firefox"}, {}, {"Firefox"}},
      {"the ESR entry takes the shared profile",
       {"config/mozilla/firefox", "home/.mozilla/firefox"},
       {"firefox-esr"},
       {"Firefox ESR"}},
      {"both entries", {}, {"firefox", "firefox-esr"}, {"Firefox", "Firefox ESR"}},
      {"an empty ~/.mozilla is no profile", {"home/.mozilla/native-messaging-hosts"}, {}, {}},
  };
  for (const auto& [what, made, entries, expected] : cases) {
    test::TemporaryFolder folder;
    for (const std::string& relative : made) {
      std::filesystem::create_directories(folder.path() / relative);
    }
    const UserFolders folders{folder.string() + "/home", folder.string() + "/config"};
    EXPECT_EQ(installedNames(folders, entries), expected) << what;
  }
}

TEST(InstalledBrowsers, AProfileThatIsAFileIsNoProfile) {
  test::TemporaryFolder folder;
  folder.write("config/chromium", "");
  const UserFolders folders{folder.string() + "/home", folder.string() + "/config"};
  EXPECT_TRUE(installedNames(folders, {}).empty());
}

}  // namespace
}  // namespace noeda
