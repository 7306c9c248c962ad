#include "bridge_end_to_end.h"

#include <gtest/gtest.h>

#include <thread>

#include "loopback_network.h"

namespace noeda::test {
namespace {

// Entered before any test, while the process has no other thread: threads
// keep the namespace they were started in.
class LoopbackOnlyNetwork : public ::testing::Environment {
 public:
  void SetUp() override { entered = enterLoopbackOnlyNetwork(&whyNot); }

  static inline bool entered = false;
  static inline std::string whyNot;
};
[[maybe_unused]] ::testing::Environment* const loopbackOnlyNetwork =
    ::testing::AddGlobalTestEnvironment(new LoopbackOnlyNetwork);

}  // namespace

bool inLoopbackOnlyNetwork(std::string* whyNot) {
  *whyNot = LoopbackOnlyNetwork::whyNot;
  return LoopbackOnlyNetwork::entered;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void BridgeEndToEnd::SetUp() {
  std::string whyNot;
  if (!inLoopbackOnlyNetwork(&whyNot)) {
    GTEST_SKIP() << "no network namespace of our own (" << whyNot
                 << "): the browser would reach the network";
  }
  ASSERT_TRUE(bridge.start());
}

Environment BridgeEndToEnd::browserEnvironment() const {
  return {{"HOME", home.string()},
          {"XDG_CONFIG_HOME", (home.path() / ".config").string()},
          {"XDG_CACHE_HOME", (home.path() / ".cache").string()},
          {"XDG_DATA_HOME", (home.path() / ".local/share").string()},
          {"XDG_RUNTIME_DIR", runtime.string()},
          {"DBUS_SESSION_BUS_ADDRESS", ""}};
}

std::optional<std::string> BridgeEndToEnd::identityOf(pid_t process) {
  return identities.identify(WindowOwner{process, {}, {}}).bundleIdentifier;
}

bool BridgeEndToEnd::reports(const std::string& browser, const std::string& url) {
  return eventually([&] { return reported(browser) == url; });
}

void BridgeEndToEnd::poll() {
  scheduler.advance(BrowserAITracker::pollInterval);
  scheduler.runUntilIdle();
}

std::vector<std::string> BridgeEndToEnd::sessionSites() {
  std::vector<std::string> sites;
  for (const ActivitySession& session : sessions()) sites.push_back(session.appBundleID);
  return sites;
}

}  // namespace noeda::test
