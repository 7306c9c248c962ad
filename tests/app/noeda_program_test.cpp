// The program's life on a private desktop: handing over the counted time at
// SIGTERM, a second copy, the notices it shows when nothing is kept or the
// disk is full, and the command line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/noeda_program_fixture.h"
#include "platform/sqlite/read_only_defaults_store.h"
#include "support/small_file_system.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::contains;
using test::Environment;
using test::kEditorEntry;
using test::kEditorID;
using test::kScratchEntry;
using test::kScratchID;
using test::noeda;
using test::waitUntil;

using NoedaProgramTest = test::NoedaProgramFixture;

constexpr const char* kNotSaving = "Noeda is not saving today's count";

std::vector<test::ShownNotification> shownWithSummary(const test::DesktopSession& bus,
                                                      const std::string& summary) {
  std::vector<test::ShownNotification> found;
  for (const auto& shown : bus.shown()) {
    if (shown.summary == summary) found.push_back(shown);
  }
  return found;
}

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(NoedaProgramTest, RunsUntilSigtermHandsOverTheCountedTimeAndHandsASecondCopyOver) {
  seedSettings();
  const auto editor = openEditorInFront();
  ASSERT_TRUE(editor);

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

TEST_F(NoedaProgramTest, OnAFullDiskItKeepsCountingSaysSoOnceAndSavesTheDayWhenThereIsRoom) {
  // The data folder on a small disk of its own; where the machine allows no
  // mount, a file size limit on the program stops its writes as well.
  std::string whyNot;
  const auto disk = test::SmallFileSystem::mount(8 * 1024 * 1024, &whyNot);
  if (disk) {
    std::filesystem::create_directory_symlink(disk->folder(), dataHome());
  } else {
    std::printf("a file size limit stands in for a full disk: %s\n", whyNot.c_str());
  }
  seedSettings();
  const auto windows = openEditorInFrontOfScratch();
  ASSERT_TRUE(windows);

  const std::time_t startedAt = std::time(nullptr);
  Environment debugging = environment();
  debugging["NOEDA_DEBUG"] = "1";
  ChildProcess program(noeda(), debugging);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(waitForBusName()) << program.output();
  const auto limitFileSize = [&](rlim_t bytes) {
    const rlimit limit{bytes, RLIM_INFINITY};
    ASSERT_EQ(::prlimit(program.pid(), RLIMIT_FSIZE, &limit, nullptr), 0);
  };
  if (disk) {
    disk->fill();
  } else {
    limitFileSize(1);
  }

  // A step in the editor, handed over at the switch: the day cannot be written.
  std::this_thread::sleep_for(test::kPastOneStep);
  ASSERT_TRUE(display_->activate(windows->scratch));
  ASSERT_TRUE(waitUntil([&] { return !shownWithSummary(*bus_, kNotSaving).empty(); }));
  const auto notices = shownWithSummary(*bus_, kNotSaving);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(contains(notices[0].body,
                       "There is no room left on the disk to write " + database().string() + "."))
      << notices[0].body;
  EXPECT_TRUE(contains(notices[0].body, "saves them as soon as it can")) << notices[0].body;
  EXPECT_FALSE(program.waitForExitWithin(0ms)) << "ended by itself: " << program.output();

  // Room again: within one retry the day is in the file, the program still
  // running, and nothing more is said.
  if (disk) {
    disk->release();
  } else {
    limitFileSize(RLIM_INFINITY);
  }
  const auto editorSaved = [&] {
    const auto bytes = ReadOnlyDefaultsStore(database()).dataForKey(test::utcDayKey(startedAt));
    const auto sessions = bytes ? decodeSessions(*bytes) : std::nullopt;
    return sessions &&
           std::any_of(sessions->begin(), sessions->end(), [](const ActivitySession& session) {
             return session.appBundleID == kEditorID;
           });
  };
  EXPECT_TRUE(waitUntil(editorSaved, 45s)) << program.output();
  EXPECT_FALSE(program.waitForExitWithin(0ms)) << "ended by itself: " << program.output();
  EXPECT_EQ(shownWithSummary(*bus_, kNotSaving).size(), 1u);

  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  const auto status = program.waitForExitWithin(20s);
  ASSERT_TRUE(status) << "still running after SIGTERM";
  EXPECT_EQ(*status, 0) << program.output();
  // One line for the developer when saving stopped, one when it resumed.
  const std::string log = program.output();
  EXPECT_EQ(countOf(log, "noeda: defaults: writing "), 1u) << log;
  EXPECT_EQ(countOf(log, "noeda: defaults: saving again"), 1u) << log;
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
