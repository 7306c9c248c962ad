#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "model/category_lookup.h"
#include "store/day_store_harness.h"
#include "tracking/activity_monitor.h"
#include "tracking/session_context_engine.h"
#include "x11_desktop_test.h"

namespace noeda {
namespace {

using test::notesID;
using test::notesName;
using test::pumpUntil;
using test::X11DesktopTest;

// The assistant check never runs here: the monitor gets no pgrep.
class NoProcesses final : public ProcessRunner {
 public:
  ProcessResult run(const ProcessRequest&) override { return {}; }
};

bool hasSession(const std::vector<ActivitySession>& sessions, const std::string& bundleID,
                const std::string& name) {
  return std::any_of(sessions.begin(), sessions.end(), [&](const ActivitySession& session) {
    return session.appBundleID == bundleID && session.appName == name;
  });
}

// The real trackers on the real desktop: activations come from the X server,
// time moves on the manual scheduler, sessions land in the real day store.
TEST_F(X11DesktopTest, ActivityMonitorFollowsTheDesktopIntoTheDayStore) {
  test::Harness harness("UTC", 2026, 3, 10, 10);
  ASSERT_TRUE(session_->activate(notes_));
  auto workspace = makeWorkspace(&harness.scheduler);
  DayStore& store = harness.start();
  SessionContextEngine engine(harness.scheduler, *workspace, harness.defaults, store,
                              harness.notifications);
  NoProcesses processes;
  ActivityMonitor monitor(harness.scheduler, *workspace, harness.defaults, store, engine.mode,
                          processes, std::nullopt);
  monitor.start();
  engine.start();
  harness.scheduler.runUntilIdle();

  const AppCategory notesCategory = category(notesID);
  EXPECT_EQ(monitor.currentApp.get(), notesName);
  EXPECT_EQ(monitor.currentType.get(), notesCategory.tokenType);
  EXPECT_EQ(monitor.currentRate.get(), notesCategory.tokensPerMinute);

  // A minute in front with the user active (the display's idle time is far
  // below the timeout) hands over one session.
  harness.scheduler.advance(Seconds(60));
  EXPECT_TRUE(hasSession(store.sessions.get(), notesID, notesName));

  ASSERT_TRUE(session_->activate(terminal_));
  const auto terminalApp = workspace->frontmostApplication();
  ASSERT_TRUE(terminalApp && terminalApp->bundleIdentifier && terminalApp->localizedName);
  ASSERT_TRUE(pumpUntil(harness.scheduler,
                        [&] { return monitor.currentApp.get() == *terminalApp->localizedName; }));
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

}  // namespace
}  // namespace noeda
