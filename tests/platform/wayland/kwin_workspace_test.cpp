#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "compositor_workspace_test.h"
#include "kwin_session.h"
#include "platform/activity_monitor_scenario.h"
#include "platform/desktop/application_identities.h"
#include "platform/desktop/notified_idle_time.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_idle_notification.h"
#include "platform/wayland/wayland_workspace.h"
#include "platform/workspace_test_helpers.h"
#include "runtime/manual_scheduler.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::idOf;
using test::KWinSession;
using test::lists;
using test::notesAppID;
using test::notesID;
using test::notesName;
using test::pumpUntil;
using test::terminalAppID;
using test::utilityID;
using test::utilityName;

// On KWin a window whose app_id has no entry is named by its process.
const RunningApplication terminal{"noeda_wayland_test_client", terminalAppID, true};

class KWinWorkspaceTest : public test::CompositorWorkspaceTest<KWinSession> {};

TEST_F(KWinWorkspaceTest, FrontmostApplicationFollowsFocus) {
  auto workspace = makeWorkspace();
  ASSERT_TRUE(workspace->connected());
  ASSERT_TRUE(workspace->hasWindowList()) << "KWin did not trust the test program:\n"
                                          << session_->log();

  ASSERT_TRUE(session_->activate("Notes"));
  ASSERT_TRUE(
      pumpUntil(scheduler_, [&] { return idOf(workspace->frontmostApplication()) == notesID; }));
  const auto front = workspace->frontmostApplication();
  EXPECT_EQ(front->localizedName, notesName);
  EXPECT_TRUE(front->isRegular);

  ASSERT_TRUE(session_->activate("Terminal one"));
  ASSERT_TRUE(pumpUntil(scheduler_, [&] { return workspace->frontmostApplication() == terminal; }));
}

TEST_F(KWinWorkspaceTest, ObserversHearEachChangeOfApplicationOnce) {
  ASSERT_TRUE(session_->activate("Notes"));
  auto workspace = makeWorkspace();
  ASSERT_TRUE(
      pumpUntil(scheduler_, [&] { return idOf(workspace->frontmostApplication()) == notesID; }));
  std::vector<std::optional<std::string>> heard;
  auto subscription = workspace->observeActivation(
      [&](const std::optional<RunningApplication>& app) { heard.push_back(idOf(app)); });

  ASSERT_TRUE(session_->activate("Terminal one"));
  ASSERT_TRUE(pumpUntil(scheduler_, [&] { return heard.size() == 1; }));
  // Another window of the same application is no switch.
  ASSERT_TRUE(session_->activate("Terminal two"));
  ASSERT_TRUE(session_->activate("Notes"));
  ASSERT_TRUE(pumpUntil(scheduler_, [&] { return heard.size() == 2; }));
  std::this_thread::sleep_for(200ms);
  scheduler_.runUntilIdle();
  EXPECT_EQ(heard, (std::vector<std::optional<std::string>>{terminal.bundleIdentifier, notesID}));

  subscription.reset();
  ASSERT_TRUE(session_->activate("Terminal one"));
  std::this_thread::sleep_for(200ms);
  scheduler_.runUntilIdle();
  EXPECT_EQ(heard.size(), 2u) << "an ended subscription hears nothing";
}

TEST_F(KWinWorkspaceTest, WindowListHasEachApplicationOnceAndLosesAClosedWindow) {
  auto workspace = makeWorkspace();
  auto running = workspace->runningApplications();
  EXPECT_EQ(running.size(), 2u);
  EXPECT_TRUE(lists(running, notesID));
  EXPECT_TRUE(lists(running, *terminal.bundleIdentifier));

  const auto utility = session_->startClient(utilityID, "Utility");
  ASSERT_TRUE(utility);
  ASSERT_TRUE(
      pumpUntil(scheduler_, [&] { return lists(workspace->runningApplications(), utilityID); }));
  // A new window takes the focus; its app_id is its entry's ID.
  ASSERT_TRUE(
      pumpUntil(scheduler_, [&] { return idOf(workspace->frontmostApplication()) == utilityID; }));
  EXPECT_EQ(workspace->frontmostApplication()->localizedName, utilityName);

  session_->stopClient(*utility);
  ASSERT_TRUE(
      pumpUntil(scheduler_, [&] { return !lists(workspace->runningApplications(), utilityID); }));
  EXPECT_EQ(workspace->runningApplications().size(), 2u);
  EXPECT_NE(idOf(workspace->frontmostApplication()), utilityID);
}

TEST_F(KWinWorkspaceTest, AWindowThatSkipsTheTaskBarCountsInFrontButNotAsRunning) {
  session_->writeDesktopEntry(KWinSession::kPanelAppID,
                              "[Desktop Entry]\nType=Application\nName=Noeda Panel\n"
                              "Exec=noeda-panel\n");
  identities_->reload();
  const auto panel = session_->startClient(KWinSession::kPanelAppID, "Panel");
  ASSERT_TRUE(panel);
  auto workspace = makeWorkspace();
  ASSERT_TRUE(session_->activate("Panel"));
  // The desktop's own windows are not the user's applications, but the one
  // in front is the one in front, as on X11.
  ASSERT_TRUE(pumpUntil(scheduler_, [&] {
    return idOf(workspace->frontmostApplication()) == KWinSession::kPanelAppID;
  }));
  EXPECT_FALSE(lists(workspace->runningApplications(), KWinSession::kPanelAppID));
  EXPECT_TRUE(lists(workspace->runningApplications(), notesID));
  session_->stopClient(*panel);
}

TEST_F(KWinWorkspaceTest, IdleTimeGrowsUntilInputAndFocusChangesDoNotResetIt) {
  {
    // KWin offers both notifiers; the newer one is the one read.
    WaylandConnection connection(session_->socketPath());
    NotifiedIdleTime idleTime(1s);
    WaylandIdleNotification notification(connection, idleTime);
    ASSERT_EQ(notification.source(), WaylandIdleNotification::Source::extIdleNotifier);
  }
  auto workspace = makeWorkspace(1s);
  ASSERT_TRUE(workspace->hasIdleNotification());
  const auto idle = [&] { return workspace->secondsSinceLastEvent(InputEvent::keyDown); };

  ASSERT_TRUE(pumpUntil(
      scheduler_, [&] { return idle() >= 1.0; }, 10s));
  for (InputEvent kind : {InputEvent::keyUp, InputEvent::mouseMoved, InputEvent::leftMouseDown,
                          InputEvent::scrollWheel}) {
    EXPECT_GE(workspace->secondsSinceLastEvent(kind), 1.0);
  }
  ASSERT_TRUE(session_->activate("Notes"));
  ASSERT_TRUE(session_->activate("Terminal one"));
  std::this_thread::sleep_for(300ms);
  EXPECT_GE(idle(), 1.3) << "a focus change is no input";

  ASSERT_TRUE(session_->movePointer());
  ASSERT_TRUE(pumpUntil(
      scheduler_, [&] { return idle() == 0.0; }, 5s));
  // And it is notified again after the next pause.
  ASSERT_TRUE(pumpUntil(
      scheduler_, [&] { return idle() >= 1.0; }, 10s));
}

TEST_F(KWinWorkspaceTest, ActivityMonitorFollowsTheDesktopIntoTheDayStore) {
  test::Harness harness("UTC", 2026, 3, 10, 10);
  ASSERT_TRUE(session_->activate("Notes"));
  auto workspace = makeWorkspace(5s, &harness.scheduler);
  ASSERT_TRUE(pumpUntil(harness.scheduler,
                        [&] { return idOf(workspace->frontmostApplication()) == notesID; }));
  test::expectActivityMonitorFollowsTheDesktop(harness, *workspace, notesID, notesName,
                                               [&] { return session_->activate("Terminal one"); });
}

}  // namespace
}  // namespace noeda
