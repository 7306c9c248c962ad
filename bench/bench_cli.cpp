// The modes for scripts as a status bar runs them: `noeda --status`
// against a running program on the session bus of $DBUS_SESSION_BUS_ADDRESS
// (this process stands in for it, serving com.noeda.Noeda1 the way the
// program does), from the process's start to its exit, with its peak
// resident memory; the same in the helper noeda-cli alone, and `noeda
// --version` (the program's own start, with its GUI libraries, doing
// nothing else) for comparison; and what an all-day `noeda --follow`, which
// the program hands to the helper, keeps resident.
//
// Targets: `noeda --status` under 30 ms (median).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEventLoop>
#include <QSocketNotifier>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/status_interface_peer.h"

extern char** environ;

namespace noeda {
namespace {

namespace fs = std::filesystem;

struct Run {
  double milliseconds = 0.0;
  double peakMegabytes = 0.0;  // the child's, exec included
  int status = -1;
};

// A data folder of its own, so no store of the user's is read.
class EmptyHome {
 public:
  EmptyHome() {
    std::string pattern = "/tmp/noeda-bench-cli-XXXXXX";
    root_ = mkdtemp(pattern.data()) != nullptr ? pattern : "/tmp/noeda-bench-cli";
  }
  ~EmptyHome() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::vector<std::string> environment() const {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text(*entry);
      if (text.rfind("XDG_DATA_HOME=", 0) != 0) variables.push_back(text);
    }
    variables.push_back("XDG_DATA_HOME=" + root_.string());
    return variables;
  }

 private:
  fs::path root_;
};

pid_t spawn(const std::string& program, std::vector<std::string> arguments, const EmptyHome& home) {
  std::vector<std::string> environment = home.environment();
  std::vector<char*> envp;
  for (auto& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string name = "noeda";
  std::vector<char*> argv{name.data()};
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

// Runs the program to its end while this process's event loop answers on
// the bus; the exit is seen through a pidfd, so nothing polls.
Run runToExit(const std::string& program, std::vector<std::string> arguments) {
  const EmptyHome home;
  Run run;
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = spawn(program, std::move(arguments), home);
  if (pid <= 0) return run;
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    QEventLoop loop;
    QSocketNotifier exited(pidfd, QSocketNotifier::Read);
    QObject::connect(&exited, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    loop.exec();
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (pidfd >= 0) ::close(pidfd);
  run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class RunningProgram {
 public:
  RunningProgram() : peer_(QDBusConnection::sessionBus()) {
    published_ = peer_.publish();
    peer_.change({{"TotalWeighted", qlonglong(12345)}, {"Text", " 12.3k "}});
  }
  ~RunningProgram() { peer_.leave(); }
  bool published() const { return published_; }

 private:
  test::StatusInterfacePeer peer_;
  bool published_ = false;
};

void measure(benchmark::State& state, const std::string& program,
             const std::vector<std::string>& arguments, bool needsProgram) {
  std::unique_ptr<RunningProgram> running;
  if (needsProgram) {
    running = std::make_unique<RunningProgram>();
    if (!running->published()) {
      state.SkipWithError("no session bus, or its name is taken");
      return;
    }
  }
  double peak = 0.0;
  for (auto _ : state) {
    const Run run = runToExit(program, arguments);
    if (run.status != 0) {
      state.SkipWithError("the program failed");
      return;
    }
    state.SetIterationTime(run.milliseconds / 1000.0);
    peak = std::max(peak, run.peakMegabytes);
  }
  state.counters["peak_rss_MB"] = peak;
}

void BM_StatusAgainstRunningProgram(benchmark::State& state) {
  measure(state, NOEDA_PROGRAM, {"--status"}, true);
}
BENCHMARK(BM_StatusAgainstRunningProgram)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_StatusJsonAgainstRunningProgram(benchmark::State& state) {
  measure(state, NOEDA_PROGRAM, {"--status", "--format=json"}, true);
}
BENCHMARK(BM_StatusJsonAgainstRunningProgram)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The helper started directly: what the hand-over through the program adds.
void BM_HelperStatusAgainstRunningProgram(benchmark::State& state) {
  measure(state, NOEDA_CLI, {"--status"}, true);
}
BENCHMARK(BM_HelperStatusAgainstRunningProgram)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The floor of any mode run inside the program's own binary: its GUI
// libraries loaded, nothing done.
void BM_ProgramVersion(benchmark::State& state) {
  measure(state, NOEDA_PROGRAM, {"--version"}, false);
}
BENCHMARK(BM_ProgramVersion)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

std::string statusField(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return line.substr(field.size() + 1);
  }
  return {};
}

// A status bar's all-day follower, once it has printed its first line.
void BM_FollowResident(benchmark::State& state) {
  const RunningProgram running;
  if (!running.published()) {
    state.SkipWithError("no session bus, or its name is taken");
    return;
  }
  for (auto _ : state) {
    const EmptyHome home;
    const pid_t pid = spawn(NOEDA_PROGRAM, {"--follow"}, home);
    // Served while it starts; it is up once it has subscribed and read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const std::string rss = statusField(pid, "VmRSS");
    const std::string hwm = statusField(pid, "VmHWM");
    state.counters["rss_MB"] = rss.empty() ? 0.0 : std::stod(rss) / 1024.0;
    state.counters["hwm_since_exec_MB"] = hwm.empty() ? 0.0 : std::stod(hwm) / 1024.0;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
}
BENCHMARK(BM_FollowResident)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace noeda

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
