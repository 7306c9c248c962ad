#include "platform/posix/posix_process_runner.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temporary_folder.h"

namespace noeda {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using SteadyClock = std::chrono::steady_clock;

const std::string child = NOEDA_TEST_CHILD;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) result.push_back(line);
  return result;
}

ProcessRequest childRequest(std::vector<std::string> arguments) {
  ProcessRequest request;
  request.executable = child;
  request.arguments = std::move(arguments);
  return request;
}

ProcessRequest shellRequest(const std::string& script) {
  ProcessRequest request;
  request.executable = "/bin/sh";
  request.arguments = {"-c", script};
  return request;
}

// True once `pid` has exited (gone, or a zombie waiting for its new parent).
bool processEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string content;
  if (!std::getline(stat, content)) return true;
  const auto close = content.rfind(')');
  return close != std::string::npos && close + 2 < content.size() && content[close + 2] == 'Z';
}

bool endsWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto until = SteadyClock::now() + limit;
  while (!processEnded(pid)) {
    if (SteadyClock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void expectNoChildrenLeft() {
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

class PosixProcessRunnerTest : public ::testing::Test {
 protected:
  PosixProcessRunner runner;
};

TEST_F(PosixProcessRunnerTest, PassesArgumentsVerbatimAndReturnsOutputAndStatus) {
  const std::vector<std::string> arguments = {"two words",
                                              "'single' \"double\"",
                                              "$(touch /tmp/noeda-should-not-exist)",
                                              "a; exit 3",
                                              "-n",
                                              "--",
                                              "",
                                              "\\back\\slash",
                                              "*",
                                              "grüße"};
  auto request = childRequest({"args"});
  request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
  const auto result = runner.run(request);
  EXPECT_TRUE(result.launched);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(lines(result.standardOutput), arguments);
  EXPECT_FALSE(std::filesystem::exists("/tmp/noeda-should-not-exist"));
}

TEST_F(PosixProcessRunnerTest, ReportsTheExitStatus) {
  for (int status : {0, 1, 3, 127, 255}) {
    const auto result = runner.run(childRequest({"exit", std::to_string(status)}));
    EXPECT_TRUE(result.launched);
    EXPECT_EQ(result.exitStatus, status);
  }
  // Death by a signal is no exit status.
  const auto killed = runner.run(shellRequest("kill -KILL $$"));
  EXPECT_TRUE(killed.launched);
  EXPECT_FALSE(killed.timedOut);
  EXPECT_EQ(killed.exitStatus, std::nullopt);
  expectNoChildrenLeft();
}

TEST_F(PosixProcessRunnerTest, AppliesEnvironmentChangesOnTopOfItsOwn) {
  ::setenv("NOEDA_RUNNER_KEPT", "kept", 1);
  ::setenv("NOEDA_RUNNER_REPLACED", "old", 1);
  ::setenv("NOEDA_RUNNER_REMOVED", "present", 1);
  auto request = childRequest({"env", "NOEDA_RUNNER_KEPT", "NOEDA_RUNNER_REPLACED",
                               "NOEDA_RUNNER_REMOVED", "NOEDA_RUNNER_ADDED", "NOEDA_RUNNER_NEVER"});
  request.environment = {{"NOEDA_RUNNER_REPLACED", "new value; $(x)"},
                         {"NOEDA_RUNNER_REMOVED", std::nullopt},
                         {"NOEDA_RUNNER_ADDED", ""},
                         {"NOEDA_RUNNER_NEVER", std::nullopt}};
  const auto result = runner.run(request);
  EXPECT_THAT(
      lines(result.standardOutput),
      ElementsAre("NOEDA_RUNNER_KEPT=kept", "NOEDA_RUNNER_REPLACED=new value; $(x)",
                  "NOEDA_RUNNER_REMOVED unset", "NOEDA_RUNNER_ADDED=", "NOEDA_RUNNER_NEVER unset"));
  ::unsetenv("NOEDA_RUNNER_KEPT");
  ::unsetenv("NOEDA_RUNNER_REPLACED");
  ::unsetenv("NOEDA_RUNNER_REMOVED");
}

TEST_F(PosixProcessRunnerTest, RunsInTheWorkingDirectory) {
  const auto folder = std::filesystem::canonical(std::filesystem::temp_directory_path());
  auto request = childRequest({"cwd"});
  request.workingDirectory = folder.string();
  EXPECT_EQ(runner.run(request).standardOutput, folder.string() + "\n");

  request.workingDirectory = "/nonexistent/noeda-folder";
  EXPECT_FALSE(runner.run(request).launched);
}

TEST_F(PosixProcessRunnerTest, AFailedLaunchIsReportedAsNotLaunched) {
  ProcessRequest missing;
  missing.executable = "/nonexistent/noeda-program";
  const auto result = runner.run(missing);
  EXPECT_FALSE(result.launched);
  EXPECT_EQ(result.exitStatus, std::nullopt);
  EXPECT_THAT(result.standardOutput, IsEmpty());

  // A file that is not executable fails the same way.
  ProcessRequest notExecutable;
  notExecutable.executable = "/etc/hostname";
  EXPECT_FALSE(runner.run(notExecutable).launched);
  expectNoChildrenLeft();
}

TEST_F(PosixProcessRunnerTest, StandardInputIsEmptyAndStandardErrorIsDiscarded) {
  EXPECT_EQ(runner.run(childRequest({"stdin"})).standardOutput, "0\n");
  EXPECT_EQ(runner.run(childRequest({"stderr"})).standardOutput, "to stdout\n");
}

TEST_F(PosixProcessRunnerTest, FeedsStandardInputWhileReadingTheOutput) {
  // Far more than a pipe holds both ways: writing all the input before
  // reading any output would deadlock against a child that writes back.
  std::string large;
  for (int i = 0; large.size() < 4 * 1024 * 1024; ++i) large += static_cast<char>(i % 251);
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    bool captureOutput;
    std::optional<int> exitStatus;
    std::string output;
  };
  const std::vector<Case> cases = {
      {"echoed", {"echo"}, large, true, 0, large},
      {"empty input", {"echo"}, "", true, 0, ""},
      // A child that exits without reading raises SIGPIPE on the writer,
      // which must not end this process.
      {"unread", {"exit", "3"}, large, true, 3, ""},
      {"unread, output not captured", {"exit", "4"}, large, false, 4, ""},
  };
  for (const Case& testCase : cases) {
    ProcessRequest request = childRequest(testCase.arguments);
    request.standardInput = testCase.input;
    request.captureOutput = testCase.captureOutput;
    request.outputAsWritten = true;
    request.deadline = Seconds(30);
    const ProcessResult result = runner.run(request);
    EXPECT_TRUE(result.launched) << testCase.name;
    EXPECT_FALSE(result.timedOut) << testCase.name;
    EXPECT_EQ(result.exitStatus, testCase.exitStatus) << testCase.name;
    EXPECT_TRUE(result.standardOutput == testCase.output)
        << testCase.name << ": " << result.standardOutput.size() << " bytes back";
  }
  expectNoChildrenLeft();
}

TEST_F(PosixProcessRunnerTest, OutputThatIsNotUtf8ReadsAsEmpty) {
  struct Case {
    const char* script;
    const char* expected;
  };
  const Case cases[] = {
      {"printf 'ok \\303\\251\\n'", "ok \xC3\xA9\n"}, {"printf 'bad \\377\\n'", ""},
      {"printf 'overlong \\300\\257'", ""},           {"printf 'surrogate \\355\\240\\200'", ""},
      {"printf 'too high \\364\\220\\200\\200'", ""}, {"printf 'cut \\303'", ""},
  };
  for (const auto& c : cases) {
    const auto result = runner.run(shellRequest(c.script));
    EXPECT_TRUE(result.launched);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, c.expected) << c.script;
  }
}

TEST_F(PosixProcessRunnerTest, OutputAsWrittenKeepsEveryByte) {
  struct Case {
    const char* script;
    std::string expected;
  };
  const Case cases[] = {
      {"printf 'ok \\303\\251\\n'", "ok \xC3\xA9\n"},
      {"printf 'bad \\377\\n'", "bad \xFF\n"},
      {"printf 'cut \\303'", "cut \xC3"},
      {"printf ' space \\000 \\n\\n'", std::string(" space \0 \n\n", 11)},
  };
  for (const auto& c : cases) {
    auto request = shellRequest(c.script);
    request.outputAsWritten = true;
    EXPECT_EQ(runner.run(request).standardOutput, c.expected) << c.script;
  }
}

TEST_F(PosixProcessRunnerTest, KillsTheWholeGroupAtTheDeadlineAndKeepsEarlierOutput) {
  // The grandchild's ID comes first, so the test can check it is gone too.
  auto request = shellRequest("sleep 30 & echo $!; echo before; wait");
  request.deadline = Seconds(0.3);
  const auto start = SteadyClock::now();
  const auto result = runner.run(request);
  const auto elapsed = SteadyClock::now() - start;
  EXPECT_TRUE(result.launched);
  EXPECT_TRUE(result.timedOut);
  EXPECT_EQ(result.exitStatus, std::nullopt);
  EXPECT_GE(elapsed, std::chrono::milliseconds(300));
  EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
  const auto output = lines(result.standardOutput);
  ASSERT_EQ(output.size(), 2u) << result.standardOutput;
  EXPECT_EQ(output[1], "before");
  EXPECT_TRUE(endsWithin(std::stoi(output[0]), std::chrono::milliseconds(2000)));
  expectNoChildrenLeft();
}

TEST_F(PosixProcessRunnerTest, KillsAGroupThatIgnoresTermination) {
  auto request = shellRequest("trap '' TERM; echo started; sleep 30 & echo $!; wait");
  request.deadline = Seconds(0.2);
  const auto start = SteadyClock::now();
  const auto result = runner.run(request);
  const auto elapsed = SteadyClock::now() - start;
  EXPECT_TRUE(result.timedOut);
  EXPECT_LT(elapsed, std::chrono::milliseconds(200) + PosixProcessRunner::terminationGrace +
                         std::chrono::milliseconds(1000));
  const auto output = lines(result.standardOutput);
  ASSERT_EQ(output.size(), 2u) << result.standardOutput;
  EXPECT_EQ(output[0], "started");
  EXPECT_TRUE(endsWithin(std::stoi(output[1]), std::chrono::milliseconds(2000)));
  expectNoChildrenLeft();
}

TEST_F(PosixProcessRunnerTest, ADeadlineAlsoStopsAChildThatClosedItsOutput) {
  auto request = shellRequest("echo done; exec >&-; sleep 30");
  request.deadline = Seconds(0.2);
  const auto start = SteadyClock::now();
  const auto result = runner.run(request);
  EXPECT_TRUE(result.timedOut);
  EXPECT_EQ(result.standardOutput, "done\n");
  EXPECT_LT(SteadyClock::now() - start, std::chrono::milliseconds(1500));
  expectNoChildrenLeft();
}

TEST_F(PosixProcessRunnerTest, AFastChildIsNotTimedOut) {
  auto request = childRequest({"args", "quick"});
  request.deadline = Seconds(10);
  const auto result = runner.run(request);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "quick\n");
}

TEST_F(PosixProcessRunnerTest, WithoutCapturedOutputReturnsWhenTheChildExits) {
  // The background sleep would hold a captured output pipe open for 30 s.
  const test::TemporaryFolder folder;
  const auto report = folder.path() / "report";
  auto request = shellRequest(
      "output=$(readlink /proc/$$/fd/1); echo \"$output\" > \"$0\"; sleep 30 & echo $! >> \"$0\"");
  request.arguments.push_back(report.string());
  request.deadline = Seconds(10);
  request.captureOutput = false;
  const auto result = runner.run(request);
  EXPECT_TRUE(result.launched);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_THAT(result.standardOutput, IsEmpty());
  std::ifstream reportFile(report);
  std::stringstream content;
  content << reportFile.rdbuf();
  const auto output = lines(content.str());
  std::filesystem::remove(report);
  ASSERT_EQ(output.size(), 2u) << content.str();
  EXPECT_EQ(output[0], "/dev/null");
  ::kill(std::stoi(output[1]), SIGKILL);

  // The deadline still stops a child that does not exit.
  auto stuck = shellRequest("sleep 30");
  stuck.deadline = Seconds(0.2);
  stuck.captureOutput = false;
  const auto start = SteadyClock::now();
  EXPECT_TRUE(runner.run(stuck).timedOut);
  EXPECT_LT(SteadyClock::now() - start, std::chrono::milliseconds(1500));
  expectNoChildrenLeft();
}

TEST_F(PosixProcessRunnerTest, CapsTheOutputAndStillReadsTheChildToItsEnd) {
  const std::size_t limit = PosixProcessRunner::outputLimit;
  const auto small = runner.run(childRequest({"spew", "100000"}));
  EXPECT_EQ(small.standardOutput.size(), 100000u);

  const auto large = runner.run(childRequest({"spew", std::to_string(limit + 5'000'000)}));
  EXPECT_EQ(large.exitStatus, 0);  // it was never blocked on a full pipe
  EXPECT_FALSE(large.timedOut);
  EXPECT_EQ(large.standardOutput.size(), limit);
}

TEST_F(PosixProcessRunnerTest, TheChildGetsNoDescriptorOfThisProcess) {
  // One descriptor opened without close-on-exec, as a careless library might.
  const int leaky = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leaky, 0);
  std::atomic<bool> stop = false;
  std::vector<std::thread> others;
  for (int i = 0; i < 4; ++i) {
    others.emplace_back([&] {
      PosixProcessRunner own;
      while (!stop) own.run(childRequest({"args", "x"}));
    });
  }
  for (int i = 0; i < 20; ++i) {
    EXPECT_THAT(lines(runner.run(childRequest({"fds"})).standardOutput),
                ElementsAre("0", "1", "2"));
  }
  stop = true;
  for (auto& thread : others) thread.join();
  ::close(leaky);
  expectNoChildrenLeft();
}

TEST_F(PosixProcessRunnerTest, RunsFromManyThreadsAtOnce) {
  constexpr int threadCount = 16;
  constexpr int runsPerThread = 20;
  std::atomic<int> mismatches = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < runsPerThread; ++r) {
        const std::string token = std::to_string(t) + ":" + std::to_string(r);
        auto request = childRequest({"args", token});
        request.deadline = Seconds(30);
        const auto result = runner.run(request);
        if (!result.launched || result.exitStatus != 0 || result.standardOutput != token + "\n") {
          ++mismatches;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches, 0);
  expectNoChildrenLeft();
}

}  // namespace
}  // namespace noeda
