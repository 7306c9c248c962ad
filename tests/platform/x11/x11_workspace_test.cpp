#include "platform/x11/x11_workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_idle_time.h"
#include "platform/x11/x11_windows.h"
#include "runtime/manual_scheduler.h"
#include "x11_desktop_test.h"
#include "x11_session.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::notesID;
using test::notesName;
using test::pumpUntil;
using test::X11DesktopTest;
using test::X11Session;

TEST_F(X11DesktopTest, FrontmostApplicationFollowsTheActiveWindow) {
  auto workspace = makeWorkspace();
  ASSERT_TRUE(workspace->connected());

  ASSERT_TRUE(session_->activate(notes_));
  auto front = workspace->frontmostApplication();
  ASSERT_TRUE(front.has_value());
  EXPECT_EQ(front->bundleIdentifier, notesID);
  EXPECT_EQ(front->localizedName, notesName);
  EXPECT_TRUE(front->isRegular);

  ASSERT_TRUE(session_->activate(terminal_));
  front = workspace->frontmostApplication();
  ASSERT_TRUE(front.has_value());
  EXPECT_TRUE(front->bundleIdentifier.has_value());
  EXPECT_NE(front->bundleIdentifier, notesID);
}

TEST_F(X11DesktopTest, DeliversOneActivationPerApplicationChangeOnTheMainThread) {
  ASSERT_TRUE(session_->activate(terminal_));
  auto workspace = makeWorkspace();
  const auto terminalApp = workspace->frontmostApplication();
  ASSERT_TRUE(terminalApp.has_value());

  std::vector<std::optional<RunningApplication>> received;
  std::vector<std::thread::id> threads;
  auto subscription = workspace->observeActivation([&](const auto& application) {
    received.push_back(application);
    threads.push_back(std::this_thread::get_id());
  });

  // Reactivating what is already in front is no switch; neither is another
  // window of the same application. Deliveries keep their order, so the
  // count after the last switch shows that nothing came in between.
  ASSERT_TRUE(session_->activate(terminal_));
  ASSERT_TRUE(session_->activate(notes_));
  ASSERT_TRUE(pumpUntil(scheduler_, [&] { return received.size() >= 1; }));
  ASSERT_TRUE(session_->activate(secondTerminal_));
  ASSERT_TRUE(pumpUntil(scheduler_, [&] { return received.size() >= 2; }));
  ASSERT_TRUE(session_->activate(terminal_));
  ASSERT_TRUE(session_->activate(notes_));
  ASSERT_TRUE(pumpUntil(scheduler_, [&] { return received.size() >= 3; }));
  scheduler_.runUntilIdle();

  ASSERT_EQ(received.size(), 3u);
  ASSERT_TRUE(received[0] && received[1] && received[2]);
  EXPECT_EQ(received[0]->bundleIdentifier, notesID);
  EXPECT_EQ(received[1], terminalApp);
  EXPECT_EQ(received[2]->bundleIdentifier, notesID);
  for (const auto& thread : threads) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(X11DesktopTest, NothingIsDeliveredAfterUnsubscribingOrDestruction) {
  ASSERT_TRUE(session_->activate(terminal_));
  auto workspace = makeWorkspace();
  int calls = 0;
  auto kept = workspace->observeActivation([&](const auto&) { ++calls; });
  auto dropped = workspace->observeActivation([&](const auto&) { calls += 100; });
  dropped.reset();

  ASSERT_TRUE(session_->activate(notes_));
  ASSERT_TRUE(pumpUntil(scheduler_, [&] { return calls >= 1; }));
  EXPECT_EQ(calls, 1);

  // An activation already in the main queue when the workspace goes away
  // is not delivered, and the subscription may end after it.
  ASSERT_TRUE(session_->activate(terminal_));
  std::this_thread::sleep_for(200ms);
  workspace.reset();
  scheduler_.runUntilIdle();
  EXPECT_EQ(calls, 1);
  kept.reset();
}

TEST_F(X11DesktopTest, RunningApplicationsListEachApplicationOnce) {
  auto workspace = makeWorkspace();
  const auto running = workspace->runningApplications();
  ASSERT_TRUE(session_->activate(terminal_));
  const auto terminalApp = workspace->frontmostApplication();
  ASSERT_TRUE(terminalApp.has_value());

  auto count = [&](auto matches) { return std::count_if(running.begin(), running.end(), matches); };
  EXPECT_EQ(count([&](const RunningApplication& app) { return app == *terminalApp; }), 1);
  EXPECT_EQ(count([](const RunningApplication& app) {
              return app.bundleIdentifier == notesID && app.localizedName == notesName;
            }),
            1);
  EXPECT_EQ(running.size(), 2u);
}

// Only windows a task bar would show stand for a running application.
TEST_F(X11DesktopTest, RunningApplicationsFollowTheWindowTypeAndState) {
  auto workspace = makeWorkspace();
  auto listsUtility = [&] {
    const auto running = workspace->runningApplications();
    return std::any_of(running.begin(), running.end(), [](const RunningApplication& app) {
      return app.bundleIdentifier == test::utilityID;
    });
  };
  struct Case {
    std::vector<std::string> types;
    std::vector<std::string> states;
    bool listed;
  };
  const Case cases[] = {
      {{"_NET_WM_WINDOW_TYPE_UTILITY"}, {}, false},
      {{"_NET_WM_WINDOW_TYPE_NORMAL"}, {}, true},
      {{}, {}, true},
      // The first type the window manager knows decides.
      {{"_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_NORMAL"}, {}, false},
      {{"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_NORMAL"}, {}, true},
      {{"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"}, {}, true},
      {{"_NET_WM_WINDOW_TYPE_NORMAL"}, {"_NET_WM_STATE_SKIP_TASKBAR"}, false},
      {{"_NET_WM_WINDOW_TYPE_NORMAL"}, {"_NET_WM_STATE_ABOVE"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.types) + " " + testing::PrintToString(c.states));
    ASSERT_TRUE(session_->setAtomProperty(utility_, "_NET_WM_WINDOW_TYPE", c.types));
    ASSERT_TRUE(session_->setAtomProperty(utility_, "_NET_WM_STATE", c.states));
    EXPECT_EQ(listsUtility(), c.listed);
  }
  ASSERT_TRUE(session_->setAtomProperty(utility_, "_NET_WM_STATE", {}));
  ASSERT_TRUE(
      session_->setAtomProperty(utility_, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_UTILITY"}));
}

TEST_F(X11DesktopTest, InputResetsTheIdleTimeOfItsKind) {
  auto workspace = makeWorkspace();
  X11Connection connection(session_->display());
  const auto source = X11IdleTime(connection).source();
  ASSERT_NE(source, X11IdleTime::Source::none);
  std::this_thread::sleep_for(1500ms);
  const std::vector<InputEvent> keys = {InputEvent::keyDown, InputEvent::keyUp};
  const std::vector<InputEvent> mouse = {InputEvent::mouseMoved, InputEvent::leftMouseDown,
                                         InputEvent::scrollWheel};

  ASSERT_TRUE(session_->run({"mousemove", "--sync", "100", "200"}));
  for (InputEvent kind : mouse) EXPECT_LT(workspace->secondsSinceLastEvent(kind), 1.0);
  for (InputEvent kind : keys) {
    if (source == X11IdleTime::Source::deviceCounters) {
      EXPECT_GE(workspace->secondsSinceLastEvent(kind), 1.4);
    } else {
      EXPECT_LT(workspace->secondsSinceLastEvent(kind), 1.0);
    }
  }

  std::this_thread::sleep_for(1500ms);
  ASSERT_TRUE(session_->run({"key", "shift"}));
  for (InputEvent kind : keys) EXPECT_LT(workspace->secondsSinceLastEvent(kind), 1.0);
  for (InputEvent kind : mouse) {
    if (source == X11IdleTime::Source::deviceCounters) {
      EXPECT_GE(workspace->secondsSinceLastEvent(kind), 1.4);
    }
  }
}

TEST(X11WorkspaceWithoutDisplay, AnswersNothing) {
  ManualScheduler scheduler(Clock::now());
  ApplicationIdentities identities;
  // A display number no test server uses, without a socket.
  X11Workspace workspace(scheduler, identities, ":65000");
  EXPECT_FALSE(workspace.connected());
  EXPECT_EQ(workspace.frontmostApplication(), std::nullopt);
  EXPECT_TRUE(workspace.runningApplications().empty());
  EXPECT_EQ(workspace.secondsSinceLastEvent(InputEvent::keyDown), 0.0);
  auto subscription = workspace.observeActivation([](const auto&) {});
}

TEST(X11WorkspaceWithoutWindowManager, HasNoFrontmostApplication) {
  std::string whyNot;
  auto session = X11Session::start(false, &whyNot);
  if (!session) GTEST_SKIP() << "no X display for the test: " << whyNot;
  ManualScheduler scheduler(Clock::now());
  ApplicationIdentities identities;
  X11Workspace workspace(scheduler, identities, session->display());
  EXPECT_TRUE(workspace.connected());
  EXPECT_EQ(workspace.frontmostApplication(), std::nullopt);
  EXPECT_TRUE(workspace.runningApplications().empty());
  EXPECT_GE(workspace.secondsSinceLastEvent(InputEvent::mouseMoved), 0.0);
}

// A client that never sets _NET_WM_PID (an Xt program) is still traced to
// its process, through the server.
TEST(X11WindowOwners, FindTheProcessOfAClientWithoutWmPid) {
  if (!test::onPath("xmessage")) GTEST_SKIP() << "xmessage is not installed";
  std::string whyNot;
  auto session = X11Session::start(false, &whyNot);
  if (!session) GTEST_SKIP() << "no X display for the test: " << whyNot;
  auto client =
      session->startClient({"xmessage", "-name", "noedamessage", "hello"}, "noedamessage");
  ASSERT_TRUE(client.has_value());
  X11Connection connection(session->display());
  const auto owners = windowOwners(connection, {client->window});
  ASSERT_EQ(owners.size(), 1u);
  ASSERT_TRUE(owners[0].has_value());
  EXPECT_EQ(owners[0]->processID, client->pid);
  EXPECT_EQ(owners[0]->wmClassInstance, "noedamessage");
  EXPECT_EQ(owners[0]->wmClassName, "Xmessage");
}

}  // namespace
}  // namespace noeda
