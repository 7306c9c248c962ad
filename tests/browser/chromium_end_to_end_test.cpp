// The whole browser bridge with Debian's Chromium: the extension loaded
// unpacked, the real native host started by the browser, the program's real
// socket bridge and browser tracker over a real day store. Pages come from a
// TLS server on 127.0.0.1 under the AI sites' names; the test and everything
// it starts live in a network namespace whose only interface is loopback, so
// nothing leaves the machine whatever the browser tries at start.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "chromium_browser.h"
#include "loopback_network.h"
#include "platform/browser/bridge_names.h"
#include "platform/browser/socket_browser_bridge.h"
#include "platform/curl/tls_test_server.h"
#include "platform/desktop/application_identities.h"
#include "support/temporary_folder.h"
#include "tracking/browser_ai_tracker.h"
#include "tracking/tracking_harness.h"

namespace noeda::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

// Entered before any test, while the process has no other thread: threads
// keep the namespace they were started in.
class LoopbackOnlyNetwork : public ::testing::Environment {
 public:
  void SetUp() override { entered_ = enterLoopbackOnlyNetwork(&whyNot_); }
  static bool entered() { return entered_; }
  static const std::string& whyNot() { return whyNot_; }

 private:
  static inline bool entered_ = false;
  static inline std::string whyNot_;
};
[[maybe_unused]] ::testing::Environment* const loopbackOnlyNetwork =
    ::testing::AddGlobalTestEnvironment(new LoopbackOnlyNetwork);

const fs::path chromiumProgram = "/usr/bin/chromium";
const fs::path hostProgram = NOEDA_BROWSER_HOST;

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds bound = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

std::string hostManifest() {
  return std::string(R"({"name": ")") + browserHostName +
         R"(", "description": "Noeda's browser bridge", "path": ")" + hostProgram.string() +
         R"(", "type": "stdio", "allowed_origins": ["chrome-extension://)" + chromiumExtensionID +
         R"(/"]})";
}

class ChromiumEndToEnd : public ::testing::Test, protected TrackingHarness {
 protected:
  void SetUp() override {
    if (!fs::exists(chromiumProgram)) GTEST_SKIP() << chromiumProgram << " is not installed";
    if (!LoopbackOnlyNetwork::entered()) {
      GTEST_SKIP() << "no network namespace of our own (" << LoopbackOnlyNetwork::whyNot()
                   << "): the browser would reach the network";
    }
    std::string whyNot;
    pages = TlsTestServer::start(&whyNot);
    ASSERT_TRUE(pages) << whyNot;
    for (const char* path : {"/new", "/c/e2e", "/abc-defg-hij"}) {
      pages->setRoute(path, {.body = "<!doctype html><title>page</title><p>a page</p>",
                             .headers = {{"Content-Type", "text/html"}}});
    }

    profile.write(std::string("NativeMessagingHosts/") + browserHostManifestFile, hostManifest());
    ASSERT_TRUE(bridge.start());
    workspace.front = app("chromium", "Chromium");

    ChromiumBrowser::Options options;
    options.program = chromiumProgram;
    options.profile = profile.path();
    options.extension = NOEDA_EXTENSION_DIR;
    const std::string server = "127.0.0.1:" + std::to_string(pages->port());
    options.hostResolverRules = "MAP claude.ai " + server + ", MAP chatgpt.com " + server +
                                ", MAP meet.google.com " + server + ", MAP * ~NOTFOUND";
    // The browser's files stay in the test's folders; the host finds the
    // bridge through the runtime folder it inherits.
    options.environment = {{"HOME", home.string()},
                           {"XDG_CONFIG_HOME", (home.path() / ".config").string()},
                           {"XDG_CACHE_HOME", (home.path() / ".cache").string()},
                           {"XDG_RUNTIME_DIR", runtime.string()},
                           {"DBUS_SESSION_BUS_ADDRESS", ""}};
    browser = ChromiumBrowser::launch(options, &whyNot, 30s);
    ASSERT_TRUE(browser) << whyNot;
  }

  std::optional<std::string> reported() { return bridge.activeTabURL("chromium"); }
  bool reports(const std::string& url) {
    return eventually([&] { return reported() == url; });
  }
  std::string open(const std::string& url) {
    const auto target = browser->openTab(url);
    EXPECT_TRUE(target) << url;
    EXPECT_TRUE(reports(url)) << "last reported: " << reported().value_or("(none)");
    return target.value_or("");
  }
  // One tick of the tracker's 30-second timer.
  void poll() {
    scheduler.advance(BrowserAITracker::pollInterval);
    scheduler.runUntilIdle();
  }
  std::vector<std::string> sessionSites() {
    std::vector<std::string> sites;
    for (const ActivitySession& session : sessions()) sites.push_back(session.appBundleID);
    return sites;
  }
  std::vector<pid_t> hosts() { return browser->childrenRunning(hostProgram); }

  TemporaryFolder profile{"profile"};
  TemporaryFolder home{"home"};
  // Short: the socket's path must fit in sockaddr_un.
  TemporaryFolder runtime = TemporaryFolder::forPurpose("e2e-run");
  std::unique_ptr<TlsTestServer> pages;
  // The program names a host's browser as it names the browser's windows.
  ApplicationIdentities identities;
  SocketBrowserBridge bridge{
      fs::path(runtime.path() / "noeda" / "browser-bridge.sock").string(), [this](pid_t pid) {
        return identities.identify(WindowOwner{pid, {}, {}}).bundleIdentifier;
      }};
  BrowserAITracker tracker{scheduler, store,  defaults,
                           workspace, bridge, [](std::function<void()>) { return Subscription(); }};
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
  // it the address again; the bridge had forgotten it with the first host.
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
