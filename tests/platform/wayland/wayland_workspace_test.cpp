#include "platform/wayland/wayland_workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "compositor_workspace_test.h"
#include "platform/activity_monitor_scenario.h"
#include "platform/desktop/application_identities.h"
#include "platform/workspace_test_helpers.h"
#include "runtime/manual_scheduler.h"
#include "sway_session.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::idOf;
using test::lists;
using test::notesAppID;
using test::notesID;
using test::notesName;
using test::pumpUntil;
using test::SwaySession;
using test::terminalAppID;
using test::utilityID;
using test::utilityName;

class SwayWorkspaceTest : public test::CompositorWorkspaceTest<SwaySession> {};

TEST_F(SwayWorkspaceTest, FrontmostApplicationFollowsFocus) {
  auto workspace = makeWorkspace();
  ASSERT_TRUE(workspace->connected());
  ASSERT_TRUE(workspace->hasWindowList());

  ASSERT_TRUE(session_->focus(notesAppID));
  ASSERT_TRUE(
      pumpUntil(scheduler_, [&] { return idOf(workspace->frontmostApplication()) == notesID; }));
  const auto front = workspace->frontmostApplication();
  EXPECT_EQ(front->localizedName, notesName);
  EXPECT_TRUE(front->isRegular);

  ASSERT_TRUE(session_->swaymsg({"[title=\"Terminal one\"]", "focus"}));
  // No desktop entry: the app_id stands for both.
  ASSERT_TRUE(pumpUntil(scheduler_, [&] {
    return workspace->frontmostApplication() ==
           RunningApplication{terminalAppID, terminalAppID, true};
  }));
}

TEST_F(SwayWorkspaceTest, ObserversHearEachChangeOfApplicationOnce) {
  ASSERT_TRUE(session_->focus(notesAppID));
  auto workspace = makeWorkspace();
  std::vector<std::optional<std::string>> heard;
  auto subscription = workspace->observeActivation(
      [&](const std::optional<RunningApplication>& app) { heard.push_back(idOf(app)); });

  ASSERT_TRUE(session_->swaymsg({"[title=\"Terminal one\"]", "focus"}));
  ASSERT_TRUE(pumpUntil(scheduler_, [&] { return heard.size() == 1; }));
  // Another window of the same application is no switch.
  ASSERT_TRUE(session_->swaymsg({"[title=\"Terminal two\"]", "focus"}));
  ASSERT_TRUE(session_->focus(notesAppID));
  ASSERT_TRUE(pumpUntil(scheduler_, [&] { return heard.size() == 2; }));
  std::this_thread::sleep_for(200ms);
  scheduler_.runUntilIdle();
  EXPECT_EQ(heard, (std::vector<std::optional<std::string>>{terminalAppID, notesID}));

  subscription.reset();
  ASSERT_TRUE(session_->swaymsg({"[title=\"Terminal one\"]", "focus"}));
  std::this_thread::sleep_for(200ms);
  scheduler_.runUntilIdle();
  EXPECT_EQ(heard.size(), 2u) << "an ended subscription hears nothing";
}

TEST_F(SwayWorkspaceTest, WindowListHasEachApplicationOnceAndLosesAClosedWindow) {
  auto workspace = makeWorkspace();
  auto running = workspace->runningApplications();
  EXPECT_EQ(running.size(), 2u);
  EXPECT_TRUE(lists(running, notesID));
  EXPECT_TRUE(lists(running, terminalAppID));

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
  // Sway hands the focus to a remaining window.
  ASSERT_TRUE(pumpUntil(scheduler_, [&] {
    const auto front = idOf(workspace->frontmostApplication());
    return front && *front != utilityID;
  }));
}

TEST_F(SwayWorkspaceTest, IdleTimeGrowsUntilInputAndFocusChangesDoNotResetIt) {
  auto workspace = makeWorkspace(1s);
  ASSERT_TRUE(workspace->hasIdleNotification());
  const auto idle = [&] { return workspace->secondsSinceLastEvent(InputEvent::keyDown); };

  ASSERT_TRUE(pumpUntil(
      scheduler_, [&] { return idle() >= 1.0; }, 10s));
  // Every kind answers alike: the compositor does not tell them apart.
  for (InputEvent kind : {InputEvent::keyUp, InputEvent::mouseMoved, InputEvent::leftMouseDown,
                          InputEvent::scrollWheel}) {
    EXPECT_GE(workspace->secondsSinceLastEvent(kind), 1.0);
  }
  ASSERT_TRUE(session_->focus(notesAppID));
  ASSERT_TRUE(session_->swaymsg({"[title=\"Terminal one\"]", "focus"}));
  std::this_thread::sleep_for(300ms);
  EXPECT_GE(idle(), 1.3) << "a focus change is no input";

  ASSERT_TRUE(session_->movePointer());
  ASSERT_TRUE(pumpUntil(
      scheduler_, [&] { return idle() == 0.0; }, 5s));
  // And it is notified again after the next pause.
  ASSERT_TRUE(pumpUntil(
      scheduler_, [&] { return idle() >= 1.0; }, 10s));
}

TEST_F(SwayWorkspaceTest, ActivityMonitorFollowsTheDesktopIntoTheDayStore) {
  test::Harness harness("UTC", 2026, 3, 10, 10);
  ASSERT_TRUE(session_->focus(notesAppID));
  auto workspace = makeWorkspace(5s, &harness.scheduler);
  ASSERT_TRUE(pumpUntil(harness.scheduler,
                        [&] { return idOf(workspace->frontmostApplication()) == notesID; }));
  test::expectActivityMonitorFollowsTheDesktop(harness, *workspace, notesID, notesName, [&] {
    return session_->swaymsg({"[title=\"Terminal one\"]", "focus"});
  });
}

TEST(WaylandWorkspaceTest, WithoutADisplayItAnswersNothing) {
  ManualScheduler scheduler{Clock::now()};
  ApplicationIdentities identities;
  WaylandWorkspace workspace(scheduler, identities,
                             WaylandWorkspace::Options{"/nonexistent/wayland-9", 5s});
  EXPECT_FALSE(workspace.connected());
  EXPECT_FALSE(workspace.frontmostApplication());
  EXPECT_TRUE(workspace.runningApplications().empty());
  EXPECT_EQ(workspace.secondsSinceLastEvent(InputEvent::keyDown), 0.0);
  auto subscription = workspace.observeActivation([](const auto&) {});
}

}  // namespace
}  // namespace noeda
