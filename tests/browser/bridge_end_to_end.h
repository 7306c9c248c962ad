#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/browser/socket_browser_bridge.h"
#include "platform/desktop/application_identities.h"
#include "process_tree.h"
#include "support/temporary_folder.h"
#include "tracking/browser_ai_tracker.h"
#include "tracking/tracking_harness.h"

namespace noeda::test {

// Whether this test binary runs in a network namespace whose only
// interface is loopback: entered before the first test, while the process
// has no other thread. The reason when not.
bool inLoopbackOnlyNetwork(std::string* whyNot);

// Waits, within a generous bound, for what other processes and threads are
// expected to reach.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds bound = std::chrono::seconds(20));

// The program's side of the bridge as the program puts it together: the
// real socket bridge naming each host's browser as the desktop names the
// browser's windows, and the real tracker over a real day store, on virtual
// time. A browser started by the test with `browserEnvironment()` starts
// hosts that find this bridge.
class BridgeEndToEnd : public ::testing::Test, protected TrackingHarness {
 protected:
  // Skips the test without the namespace; starts the bridge.
  void SetUp() override;

  // HOME and the XDG folders in the test's own folders, so the browser
  // writes nothing of the user's, and the runtime folder of the bridge.
  Environment browserEnvironment() const;
  // The desktop's name for a process.
  std::optional<std::string> identityOf(pid_t process);

  // What the bridge has from the browser's extension.
  std::optional<std::string> reported(const std::string& browser) {
    return bridge.activeTabURL(browser);
  }
  bool reports(const std::string& browser, const std::string& url);
  // One tick of the tracker's 30-second timer.
  void poll();
  // The sessions recorded, by their site.
  std::vector<std::string> sessionSites();

  TemporaryFolder home{"home"};
  // Short: the socket's path must fit in sockaddr_un.
  TemporaryFolder runtime = TemporaryFolder::forPurpose("e2e-run");
  ApplicationIdentities identities;
  SocketBrowserBridge bridge{(runtime.path() / "noeda" / "browser-bridge.sock").string(),
                             [this](pid_t browser) { return identityOf(browser); }};
  BrowserAITracker tracker{scheduler, store,  defaults,
                           workspace, bridge, [](std::function<void()>) { return Subscription(); }};
};

}  // namespace noeda::test
