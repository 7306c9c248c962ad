#include "platform/posix/xdg_opener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/posix_process_runner.h"
#include "runtime/manual_scheduler.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

// The real runner, keeping what it was asked and what came of it.
class RecordingRunner final : public ProcessRunner {
 public:
  ProcessResult run(const ProcessRequest& request) override {
    ProcessResult result = real_.run(request);
    std::lock_guard lock(mutex_);
    requests.push_back(request);
    results.push_back(result);
    return result;
  }

  std::vector<ProcessRequest> requests;
  std::vector<ProcessResult> results;

 private:
  PosixProcessRunner real_;
  std::mutex mutex_;
};

// A stand-in xdg-open that reports its arguments (NUL-separated, in a file
// named after its process ID) and then lingers like a launched application.
class FakeXdgOpen {
 public:
  FakeXdgOpen() {
    reports_ = folder_.path() / "reports";
    fs::create_directories(reports_);
    program_ = folder_.path() / "xdg-open";
    std::ofstream(program_) << "#!/bin/sh\n"
                               "report=\""
                            << reports_.string()
                            << "/$$\"\n"
                               "printf '%s\\0' \"$@\" > \"$report.part\"\n"
                               "mv \"$report.part\" \"$report\"\n"
                               "exec sleep 30\n";
    fs::permissions(program_, fs::perms::owner_all);
  }
  ~FakeXdgOpen() { takeRuns(0); }

  std::string path() const { return program_.string(); }

  // The argument lists of the runs reported so far, waiting a few seconds
  // for `expected` of them; the lingering processes are stopped.
  std::vector<std::vector<std::string>> takeRuns(std::size_t expected) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (reports().size() < expected && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::vector<std::string>> runs;
    for (const auto& report : reports()) {
      std::ifstream file(report, std::ios::binary);
      std::vector<std::string> arguments;
      for (std::string argument; std::getline(file, argument, '\0');) {
        arguments.push_back(argument);
      }
      runs.push_back(arguments);
      ::kill(std::stoi(report.filename()), SIGKILL);
      fs::remove(report);
    }
    return runs;
  }

 private:
  std::vector<fs::path> reports() const {
    std::vector<fs::path> complete;
    for (const auto& entry : fs::directory_iterator(reports_)) {
      if (entry.path().extension() != ".part") complete.push_back(entry.path());
    }
    return complete;
  }

  // A space in the program's path, as a user's home folder may have one.
  test::TemporaryFolder folder_{"fake xdg-open"};
  fs::path reports_;
  fs::path program_;
};

class XdgOpenerTest : public ::testing::Test {
 protected:
  ManualScheduler scheduler{TimePoint{}};
  RecordingRunner runner;
  FakeXdgOpen fake;
};

TEST_F(XdgOpenerTest, HandsTheTargetOverVerbatimAndDoesNotWaitForTheApplication) {
  const std::vector<std::string> targets = {
      "/home/me/My Exports/noeda \"2026\" 'q' $(touch /tmp/noeda-opened) `id`; x.csv",
      "https://example.com/download?a=1&b=two words#grüße",
  };
  for (const auto& target : targets) {
    {
      // The queued run does not need the opener any more.
      XdgOpener opener(scheduler, runner, fake.path());
      opener.open(target);
    }
    EXPECT_THAT(runner.requests, IsEmpty());  // it runs on a worker
    scheduler.runUntilIdle();
    ASSERT_EQ(runner.results.size(), 1u);
    // The application lingers 30 s; the run ends long before its deadline.
    EXPECT_TRUE(runner.results[0].launched);
    EXPECT_FALSE(runner.results[0].timedOut);
    EXPECT_EQ(runner.results[0].exitStatus, 0);
    EXPECT_THAT(fake.takeRuns(1), ElementsAre(ElementsAre(target)));
    EXPECT_FALSE(fs::exists("/tmp/noeda-opened"));
    runner.requests.clear();
    runner.results.clear();
  }
}

TEST_F(XdgOpenerTest, RunsNothingForTargetsXdgOpenWouldMisread) {
  XdgOpener opener(scheduler, runner, fake.path());
  for (const std::string target : {"", "-", "--help", "-manual"}) opener.open(target);
  scheduler.runUntilIdle();
  EXPECT_THAT(runner.requests, IsEmpty());
}

TEST_F(XdgOpenerTest, RunsNothingWithoutXdgOpen) {
  XdgOpener opener(scheduler, runner, std::nullopt);
  opener.open("/tmp/report.csv");
  scheduler.runUntilIdle();
  EXPECT_THAT(runner.requests, IsEmpty());
}

}  // namespace
}  // namespace noeda
