// The program's life on a private desktop: handing over the counted time at
// SIGTERM, a second copy, the notices it shows when nothing is kept, and
// the command line.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/noeda_program_fixture.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::contains;
using test::Environment;
using test::kEditorEntry;
using test::kEditorID;
using test::noeda;

using NoedaProgramTest = test::NoedaProgramFixture;

TEST_F(NoedaProgramTest, RunsUntilSigtermHandsOverTheCountedTimeAndHandsASecondCopyOver) {
  seedSettings();
  display_->writeDesktopEntry(kEditorID, kEditorEntry);
  const auto editor = display_->startTerminal("noedanotes", "NoedaNotes");
  ASSERT_TRUE(editor);
  ASSERT_TRUE(display_->activate(*editor));

  const std::time_t startedAt = std::time(nullptr);
  ChildProcess program(noeda(), environment());
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(waitForBusName()) << program.output();

  // The second copy starts no trackers: the first one answers its call.
  const auto second = test::runCommand(noeda(), environment(), 20s);
  EXPECT_EQ(second.exitStatus, 0);
  EXPECT_EQ(second.output, "Noeda is already running; its dashboard was toggled.\n");

  // Rendering would put demo days over the running copy's.
  const auto screenshot = test::runCommand(
      noeda({"--screenshot", (folder_.path() / "shots").string()}), environment(), 20s);
  EXPECT_EQ(screenshot.exitStatus, 1);
  EXPECT_TRUE(contains(screenshot.output, "Noeda is running")) << screenshot.output;
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "shots"));

  // The toggle opened the dashboard, which took the focus: another closes it
  // and the editor comes back to the front.
  EXPECT_EQ(test::runCommand(noeda(), environment(), 20s).exitStatus, 0);
  ASSERT_TRUE(display_->activate(*editor));

  // One ten-second step of the activity monitor, then the end.
  std::this_thread::sleep_for(12s);
  EXPECT_FALSE(program.waitForExitWithin(0ms)) << "ended by itself: " << program.output();
  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  const auto status = program.waitForExitWithin(20s);
  ASSERT_TRUE(status) << "still running after SIGTERM";
  EXPECT_EQ(*status, 0) << program.output();

  const auto sessions = storedSessions(startedAt);
  ASSERT_TRUE(sessions) << "no day stored";
  EXPECT_TRUE(std::any_of(sessions->begin(), sessions->end(), [](const ActivitySession& session) {
    return session.appBundleID == kEditorID;
  })) << encodeSessions(*sessions);
}

TEST_F(NoedaProgramTest, SaysOnceWhenNothingIsKeptAndStillRunsAlone) {
  // A file where the data folder would be: the store keeps this session in
  // memory, and the lock goes to the runtime folder.
  test::writeFile(dataHome(), "not a folder");
  ChildProcess program(noeda(), environment());
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(waitForBusName()) << program.output();
  EXPECT_TRUE(std::filesystem::exists(runtime() / "noeda.lock"));

  const auto deadline = std::chrono::steady_clock::now() + 15s;
  std::vector<test::ShownNotification> notices;
  while (std::chrono::steady_clock::now() < deadline) {
    notices.clear();
    for (const auto& shown : bus_->shown()) {
      if (shown.summary == "Noeda is not saving today's count") notices.push_back(shown);
    }
    if (!notices.empty()) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(contains(notices[0].body, (dataHome() / "noeda").string())) << notices[0].body;
  // Neither a StatusNotifierWatcher nor a tray here: it also says how to see it.
  const auto shown = bus_->shown();
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                          [](const test::ShownNotification& notice) {
                            return notice.summary == "Noeda is running without a panel icon";
                          }),
            1);

  const auto second = test::runCommand(noeda(), environment(), 20s);
  EXPECT_EQ(second.exitStatus, 0);
  EXPECT_TRUE(contains(second.output, "already running")) << second.output;

  ASSERT_EQ(::kill(program.pid(), SIGINT), 0);
  const auto status = program.waitForExitWithin(20s);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0) << program.output();
}

TEST_F(NoedaProgramTest, WithoutADisplayItSaysWhatItNeedsAndEnds) {
  Environment noDisplay = environment();
  noDisplay["DISPLAY"] = "";
  const auto result = test::runCommand(noeda(), noDisplay);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.output,
            "noeda: needs a desktop session (DISPLAY or WAYLAND_DISPLAY); noeda --screenshot DIR "
            "renders the dashboard without one\n");
  EXPECT_FALSE(std::filesystem::exists(dataHome()));
}

TEST_F(NoedaProgramTest, VersionAndHelp) {
  const auto version = test::runCommand(noeda({"--version"}), environment());
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.output, "Noeda v1.4.5 \xC2\xB7 2026-05-30\n");

  const auto help = test::runCommand(noeda({"--help"}), environment());
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(contains(help.output, "--screenshot DIR")) << help.output;
}

}  // namespace
}  // namespace noeda
