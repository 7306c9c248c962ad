#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fake_file_change_query.h"
#include "runtime/published.h"
#include "tracking/repository_activity_monitor.h"
#include "tracking_harness.h"

// The repository monitor's bookkeeping on a scripted file query and a
// scripted git: which questions it asks, how many, and in what order.
// The behaviour against real files and real repositories is in
// repository_activity_monitor_test.cpp.

namespace noeda {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A git for folders "/home/ada/r<N>/src": every folder is inside the
// repository "/home/ada/r<N>", whose head the test sets.
class ScriptedGit final : public ProcessRunner {
 public:
  ProcessResult run(const ProcessRequest& request) override {
    std::lock_guard lock(mutex_);
    const std::string& folder = request.arguments.at(1);
    // The command follows git's global options, whatever they are.
    const auto first =
        std::find_if(request.arguments.begin(), request.arguments.end(),
                     [](const std::string& a) { return a == "rev-parse" || a == "diff"; });
    const std::vector<std::string> command(first, request.arguments.end());
    log.push_back(command.at(0) + " " + command.at(1) + " " + folder);
    ProcessResult result{
        .launched = true, .timedOut = false, .exitStatus = 0, .standardOutput = {}};
    if (command == std::vector<std::string>{"rev-parse", "--show-toplevel"}) {
      result.standardOutput = folder.substr(0, folder.rfind("/src")) + "\n";
    } else if (command == std::vector<std::string>{"rev-parse", "HEAD"}) {
      result.standardOutput = heads[folder] + "\n";
    } else if (command.at(0) == "diff") {
      result.standardOutput = " 1 file changed, 55 insertions(+)\n";
    }
    return result;
  }

  std::vector<std::string> takeLog() {
    std::lock_guard lock(mutex_);
    return std::exchange(log, {});
  }

  std::map<std::string, std::string> heads;  // repository root to head

 private:
  std::mutex mutex_;
  std::vector<std::string> log;
};

std::string repo(int n) { return "/home/ada/r" + std::to_string(n); }
std::string file(int n, const std::string& name = "main.c") { return repo(n) + "/src/" + name; }
std::string head(char digit) { return std::string(40, digit); }

class RepositoryActivityMonitorCapsTest : public ::testing::Test, protected test::TrackingHarness {
 protected:
  void SetUp() override {
    monitor.start();
    scheduler.runUntilIdle();
    git.takeLog();
  }
  void scan() {
    scheduler.advance(RepositoryActivityMonitor::scanInterval);
    scheduler.runUntilIdle();
  }
  std::vector<std::string> gitCommands(const std::string& prefix) {
    std::vector<std::string> matching;
    for (const std::string& line : git.takeLog()) {
      if (line.rfind(prefix, 0) == 0) matching.push_back(line);
    }
    return matching;
  }

  test::FakeFileChangeQuery files;
  ScriptedGit git;
  // The context engine's mode as the monitor reads it, set by the tests.
  Published<WorkMode> workMode{WorkMode::idle};
  RepositoryActivityMonitor monitor{scheduler, store, workMode,
                                    files,     git,   std::string("/usr/bin/git")};
};

TEST_F(RepositoryActivityMonitorCapsTest, WarmUpLooksBackTenMinutesAndScansFortyFiveSeconds) {
  scan();
  scan();
  EXPECT_THAT(files.windows, ElementsAre(600.0, 45.0, 45.0));
}

TEST_F(RepositoryActivityMonitorCapsTest, LooksUpTenFoldersAndChecksFifteenRepositories) {
  for (int n = 0; n < 12; ++n) files.changed.push_back(file(n));
  scan();
  EXPECT_THAT(gitCommands("rev-parse --show-toplevel"), SizeIs(10));
  EXPECT_EQ(monitor.activeProject.get(), "r0");  // the most recent change

  files.changed.clear();
  for (int n = 20; n < 32; ++n) files.changed.push_back(file(n));
  git.takeLog();
  scan();
  const std::vector<std::string> log = git.takeLog();
  std::vector<std::string> headChecks;
  for (const std::string& line : log) {
    if (line.rfind("rev-parse HEAD", 0) == 0) headChecks.push_back(line);
  }
  // Ten new repositories and ten known ones; the new ones come first.
  ASSERT_THAT(headChecks, SizeIs(15));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(headChecks[i], "rev-parse HEAD " + repo(20 + i));
}

TEST_F(RepositoryActivityMonitorCapsTest, ACommitInTheRepositoryInUseIsSeenAmongThirtyKnownOnes) {
  for (int round = 0; round < 4; ++round) {
    files.changed.clear();
    for (int n = 0; n < 10; ++n) files.changed.push_back(file(round * 10 + n));
    for (int n = 0; n < 10; ++n) git.heads[repo(round * 10 + n)] = head('a');
    scan();
  }
  git.heads[repo(5)] = head('b');
  files.changed = {file(5, "next.c")};
  scan();

  const std::vector<ActivitySession> all = sessions();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().appBundleID, "git.autodetect");
  EXPECT_EQ(all.back().appName, "Git [r5]: commit +55 lines");
  EXPECT_EQ(all.back().rawTokens, 11);
}

TEST_F(RepositoryActivityMonitorCapsTest, DoesNothingWhileNothingNewIsSaved) {
  files.changed = {file(1)};
  git.heads[repo(1)] = head('a');
  scan();
  EXPECT_EQ(monitor.activeProject.get(), "r1");
  git.takeLog();
  git.heads[repo(1)] = head('b');  // a commit, but no new save

  const std::size_t before = sessions().size();
  scan();  // the same file again
  files.changed.clear();
  scan();  // nothing at all
  EXPECT_THAT(git.takeLog(), IsEmpty());
  EXPECT_EQ(sessions().size(), before);
  EXPECT_EQ(monitor.activeProject.get(), "r1");
}

TEST_F(RepositoryActivityMonitorCapsTest, TheMultiplierIsTheOneWhenTheTimerFired) {
  files.changed = {file(1)};
  workMode = WorkMode::coding;
  scheduler.setWorkersHeld(true);
  scheduler.advance(RepositoryActivityMonitor::scanInterval);
  workMode = WorkMode::distracted;
  scheduler.setWorkersHeld(false);
  scheduler.runHeldWorkers();

  const std::vector<ActivitySession> all = sessions();
  ASSERT_THAT(all, SizeIs(1));
  EXPECT_EQ(all[0].rawTokens, 21);  // 15 × 1.4
}

TEST_F(RepositoryActivityMonitorCapsTest, StopEndsTheScans) {
  monitor.stop();
  files.changed = {file(1)};
  scan();
  EXPECT_THAT(files.windows, ElementsAre(600.0));
}

}  // namespace
}  // namespace noeda
