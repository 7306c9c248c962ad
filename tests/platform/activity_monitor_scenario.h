#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/category_lookup.h"
#include "store/day_store_harness.h"
#include "tracking/activity_monitor.h"
#include "tracking/session_context_engine.h"
#include "tracking/workspace.h"

namespace noeda::test {

// The assistant check never runs here: the monitor gets no pgrep.
class NoProcesses final : public ProcessRunner {
 public:
  ProcessResult run(const ProcessRequest&) override { return {}; }
};

inline bool hasSession(const std::vector<ActivitySession>& sessions, const std::string& bundleID,
                       const std::string& name) {
  return std::any_of(sessions.begin(), sessions.end(), [&](const ActivitySession& session) {
    return session.appBundleID == bundleID && session.appName == name;
  });
}

// The real trackers on a real desktop, the same on every backend:
// activations come from the window system, time moves on the manual
// scheduler, sessions land in the real day store. The notes application is
// in front when it starts; `bringTerminalToFront` switches to another one.
// `workspace` runs on the harness's scheduler.
inline void expectActivityMonitorFollowsTheDesktop(
    Harness& harness, Workspace& workspace, const std::string& notesID,
    const std::string& notesName, const std::function<bool()>& bringTerminalToFront) {
  using namespace std::chrono_literals;
  const auto pumpUntil = [&](const std::function<bool()>& predicate) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
      harness.scheduler.runUntilIdle();
      if (predicate()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(10ms);
    }
  };
  DayStore& store = harness.start();
  SessionContextEngine engine(harness.scheduler, workspace, harness.defaults, store,
                              harness.notifications);
  NoProcesses processes;
  ActivityMonitor monitor(harness.scheduler, workspace, harness.defaults, store, engine.mode,
                          processes, std::nullopt);
  monitor.start();
  engine.start();
  harness.scheduler.runUntilIdle();

  const AppCategory notesCategory = category(notesID);
  EXPECT_EQ(monitor.currentApp.get(), notesName);
  EXPECT_EQ(monitor.currentType.get(), notesCategory.tokenType);
  EXPECT_EQ(monitor.currentRate.get(), notesCategory.tokensPerMinute);

  // A minute in front with the user active (the desktop's idle time is far
  // below the timeout) hands over one session.
  harness.scheduler.advance(Seconds(60));
  EXPECT_TRUE(hasSession(store.sessions.get(), notesID, notesName));

  ASSERT_TRUE(bringTerminalToFront());
  std::optional<RunningApplication> terminalApp;
  ASSERT_TRUE(pumpUntil([&] {
    terminalApp = workspace.frontmostApplication();
    return terminalApp && terminalApp->bundleIdentifier != notesID;
  }));
  ASSERT_TRUE(terminalApp->bundleIdentifier && terminalApp->localizedName);
  ASSERT_TRUE(pumpUntil([&] { return monitor.currentApp.get() == *terminalApp->localizedName; }));
  const AppCategory terminalCategory = category(*terminalApp->bundleIdentifier);
  EXPECT_EQ(monitor.currentType.get(), terminalCategory.tokenType);
  EXPECT_EQ(monitor.currentRate.get(), terminalCategory.tokensPerMinute);

  harness.scheduler.advance(Seconds(60));
  monitor.stop();
  engine.stop();
  harness.scheduler.advance(Seconds(5));
  const auto stored = harness.stored(harness.scheduler.now());
  EXPECT_TRUE(hasSession(stored, notesID, notesName));
  EXPECT_TRUE(hasSession(stored, *terminalApp->bundleIdentifier, *terminalApp->localizedName));
}

}  // namespace noeda::test
