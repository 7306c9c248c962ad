// The bridge with Debian's Firefox ESR, shorter than Chromium's: the copy of
// the extension the build made for Firefox, installed unsigned into a
// profile of its own, reports the page Firefox opens at start to the real
// native host, and tells a new host again after the first one dies. Firefox
// has no host mapping of Chromium's kind: every name resolves to 127.0.0.1,
// where a plain HTTP server answers on a port of its own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bridge_end_to_end.h"
#include "loopback_network.h"
#include "page_server.h"
#include "platform/browser/bridge_names.h"
#include "platform/browser/host_manifest.h"
#include "process_tree.h"

namespace noeda::test {
namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

const fs::path firefoxProgram = "/usr/bin/firefox-esr";
const fs::path hostProgram = NOEDA_BROWSER_HOST;

// Unsigned extensions load in ESR once signatures are not required, and
// one found in the profile is enabled without asking.
constexpr const char* kPreferences = R"(user_pref("xpinstall.signatures.required", false);
user_pref("extensions.autoDisableScopes", 0);
user_pref("extensions.enabledScopes", 15);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("network.dns.forceResolve", "127.0.0.1");
)";

class FirefoxEndToEnd : public BridgeEndToEnd {
 protected:
  void SetUp() override {
    if (!fs::exists(firefoxProgram)) GTEST_SKIP() << firefoxProgram << " is not installed";
    BridgeEndToEnd::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;

    std::string whyNot;
    pages = PageServer::start(&whyNot);
    ASSERT_TRUE(pages) << whyNot;
    page = "http://claude.ai:" + std::to_string(pages->port()) + "/new";

    // The manifest the program writes, where Firefox looks in the home.
    const ManifestOutcome manifest =
        placeHostManifest((home.path() / ".mozilla" / "native-messaging-hosts").string(),
                          hostManifestText(BrowserFamily::firefox, hostProgram.string()));
    ASSERT_EQ(manifest.result, ManifestOutcome::Result::written) << manifest.failure;
    profile.write("user.js", kPreferences);
    fs::create_directories(profile.path() / "extensions");
    fs::copy_file(NOEDA_FIREFOX_EXTENSION_XPI,
                  profile.path() / "extensions" / (std::string(firefoxExtensionID) + ".xpi"));

    Environment environment = browserEnvironment();
    environment["MOZ_CRASHREPORTER_DISABLE"] = "1";
    adoptOrphans();
    firefox = std::make_unique<ChildProcess>(
        std::vector<std::string>{firefoxProgram.string(), "--headless", "--no-remote", "--profile",
                                 profile.string(), page},
        environment);
    ASSERT_TRUE(firefox->started());
    identity = identityOf(firefox->pid()).value_or("");
    // The desktop's name for it is one the tracker reads.
    ASSERT_EQ(identity, "firefox-esr");
    workspace.front = app(identity, "Firefox");
  }
  void TearDown() override {
    if (firefox) stopProcessTree(*firefox);
  }

  std::vector<pid_t> hosts() { return childrenRunning(firefox->pid(), hostProgram); }

  TemporaryFolder profile{"profile"};
  std::unique_ptr<PageServer> pages;
  std::string page;
  std::unique_ptr<ChildProcess> firefox;
  std::string identity;
};

TEST_F(FirefoxEndToEnd, TheFirstPageIsRecordedAndANewHostIsToldItAgain) {
  tracker.start();
  ASSERT_TRUE(reports(identity, page))
      << "last reported: " << reported(identity).value_or("(none)");
  poll();
  EXPECT_THAT(sessionSites(), ElementsAre("browser.ai.claude.ai"));

  const std::vector<pid_t> first = hosts();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(::kill(first[0], SIGKILL), 0);
  ASSERT_TRUE(eventually([&] { return !bridge.isConnected(identity); }));
  ASSERT_TRUE(reports(identity, page)) << "no new host, or the address not resent";
  ASSERT_EQ(hosts().size(), 1u);
  // The same page as before the host died: nothing more.
  poll();
  EXPECT_THAT(sessionSites(), ElementsAre("browser.ai.claude.ai"));

  EXPECT_THAT(networkInterfaces(), ElementsAre("lo"));
}

}  // namespace
}  // namespace noeda::test
