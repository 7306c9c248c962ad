#include <gtest/gtest.h>

#include "platform/activity_monitor_scenario.h"
#include "x11_desktop_test.h"

namespace noeda {
namespace {

using test::notesID;
using test::notesName;
using test::X11DesktopTest;

TEST_F(X11DesktopTest, ActivityMonitorFollowsTheDesktopIntoTheDayStore) {
  test::Harness harness("UTC", 2026, 3, 10, 10);
  ASSERT_TRUE(session_->activate(notes_));
  auto workspace = makeWorkspace(&harness.scheduler);
  test::expectActivityMonitorFollowsTheDesktop(harness, *workspace, notesID, notesName,
                                               [&] { return session_->activate(terminal_); });
}

}  // namespace
}  // namespace noeda
