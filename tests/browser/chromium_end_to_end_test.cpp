// The whole browser bridge with Debian's Chromium: the extension loaded
// unpacked, the real native host started by the browser, the program's real
// socket bridge and browser tracker over a real day store. Pages come from a
// TLS server on 127.0.0.1 under the sites' names; the test and everything it
// starts live in a network namespace whose only interface is loopback, so
// nothing leaves the machine whatever the browser tries at start.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bridge_end_to_end.h"
#include "chromium_browser.h"
#include "loopback_network.h"
#include "platform/browser/host_manifest.h"
#include "platform/curl/tls_test_server.h"

namespace noeda::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

const fs::path chromiumProgram = "/usr/bin/chromium";
const fs::path hostProgram = NOEDA_BROWSER_HOST;

class ChromiumEndToEnd : public BridgeEndToEnd {
 protected:
  void SetUp() override {
    if (!fs::exists(chromiumProgram)) GTEST_SKIP() << chromiumProgram << " is not installed";
    BridgeEndToEnd::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;

    std::string whyNot;
    pages = TlsTestServer::start(&whyNot);
    ASSERT_TRUE(pages) << whyNot;
    for (const char* path : {"/new", "/c/e2e", "/abc-defg-hij"}) {
      pages->setRoute(path, {.body = "<!doctype html><title>page</title><p>a page</p>",
                             .headers = {{"Content-Type", "text/html"}}});
    }
    // The manifest the program writes; with a profile of its own the
    // browser reads host manifests only from its NativeMessagingHosts.
    const ManifestOutcome manifest =
        placeHostManifest((profile.path() / "NativeMessagingHosts").string(),
                          hostManifestText(BrowserFamily::chromium, hostProgram.string()));
    ASSERT_EQ(manifest.result, ManifestOutcome::Result::written) << manifest.failure;

    ChromiumBrowser::Options options;
    options.program = chromiumProgram;
    options.profile = profile.path();
    options.extension = NOEDA_EXTENSION_DIR;
    const std::string server = "127.0.0.1:" + std::to_string(pages->port());
    options.hostResolverRules = "MAP claude.ai " + server + ", MAP chatgpt.com " + server +
                                ", MAP meet.google.com " + server + ", MAP * ~NOTFOUND";
    options.environment = browserEnvironment();
    browser = ChromiumBrowser::launch(options, &whyNot, 30s);
    ASSERT_TRUE(browser) << whyNot;
    // The program names it as it names its windows.
    ASSERT_EQ(identityOf(browser->pid()), "chromium");
    workspace.front = app("chromium", "Chromium");
  }

  bool reports(const std::string& url) { return BridgeEndToEnd::reports("chromium", url); }
  std::string open(const std::string& url) {
    const auto target = browser->openTab(url);
    EXPECT_TRUE(target) << url;
    EXPECT_TRUE(reports(url)) << "last reported: " << reported("chromium").value_or("(none)");
    return target.value_or("");
  }
  std::vector<pid_t> hosts() { return childrenRunning(browser->pid(), hostProgram); }

  TemporaryFolder profile{"profile"};
  std::unique_ptr<TlsTestServer> pages;
  std::unique_ptr<ChromiumBrowser> browser;
};

TEST_F(ChromiumEndToEnd, TheTrackerRecordsOnePerPageAndTheExtensionOutlivesItsHost) {
  tracker.start();
  // The extension connects on its own at start and reports the first tab.
  ASSERT_TRUE(reports("about:blank")) << "no report from the extension";
  ASSERT_EQ(hosts().size(), 1u);
  poll();
  EXPECT_THAT(sessionSites(), IsEmpty());

  const std::string claude = open("https://claude.ai/new");
  poll();
  poll();  // the same page again: nothing more
  EXPECT_THAT(sessionSites(), ElementsAre("browser.ai.claude.ai"));

  open("https://chatgpt.com/c/e2e");
  // The host dies (killed, crashed): the extension starts another and tells
  // it the address again; the bridge forgot it with the first host.
  const std::vector<pid_t> first = hosts();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(::kill(first[0], SIGKILL), 0);
  ASSERT_TRUE(eventually([&] { return !bridge.isConnected("chromium"); }));
  ASSERT_TRUE(reports("https://chatgpt.com/c/e2e")) << "no new host, or the address not resent";
  const std::vector<pid_t> second = hosts();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0], first[0]);
  poll();
  EXPECT_THAT(sessionSites(), ElementsAre("browser.ai.claude.ai", "browser.ai.chatgpt.com"));

  open("https://meet.google.com/abc-defg-hij");
  poll();
  // Back to the first tab.
  ASSERT_TRUE(browser->activateTab(claude));
  ASSERT_TRUE(reports("https://claude.ai/new"));
  poll();
  EXPECT_THAT(sessionSites(),
              ElementsAre("browser.ai.claude.ai", "browser.ai.chatgpt.com",
                          "browser.meeting.meet.google.com", "browser.ai.claude.ai"));

  EXPECT_THAT(networkInterfaces(), ElementsAre("lo"));
}

}  // namespace
}  // namespace noeda::test
