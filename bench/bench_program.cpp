// The running program as a user has it: the real noeda binary on the
// desktop in $DISPLAY (an EWMH window manager running) and the session bus
// in $DBUS_SESSION_BUS_ADDRESS, with a StatusNotifierWatcher on it. Each run
// gets fresh data folders and settings of a user past the onboarding, with
// the update site on a closed loopback port.
//
// Targets: start to the item's registration under 300 ms (median); resident
// memory after 60 s under 35 MB with the popover never opened, under 50 MB
// after opening and closing it once; under 18 ms of CPU per idle minute.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/app_preferences.h"
#include "platform/sqlite/sqlite_defaults_store.h"

extern char** environ;

namespace noeda {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A fresh home for one run of the program, removed afterwards.
class ProgramHome {
 public:
  ProgramHome() {
    std::string pattern = "/tmp/noeda-bench-program-XXXXXX";
    root_ = mkdtemp(pattern.data()) != nullptr ? pattern : "/tmp/noeda-bench-program";
    for (const char* folder : {"data", "config", "run", "home"}) {
      fs::create_directories(root_ / folder);
    }
    fs::permissions(root_ / "run", fs::perms::owner_all);
    SqliteDefaultsStore store(root_ / "data" / "noeda" / "defaults.sqlite3");
    store.setBool(true, AppPreferences::hasLaunchedBefore);
    store.setString("https://127.0.0.1:9", "noeda.updateSiteURL");
  }
  ~ProgramHome() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::vector<std::string> environment() const {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text(*entry);
      if (text.rfind("XDG_DATA_HOME=", 0) == 0 || text.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
          text.rfind("XDG_RUNTIME_DIR=", 0) == 0 || text.rfind("HOME=", 0) == 0) {
        continue;
      }
      variables.push_back(text);
    }
    variables.push_back("XDG_DATA_HOME=" + (root_ / "data").string());
    variables.push_back("XDG_CONFIG_HOME=" + (root_ / "config").string());
    variables.push_back("XDG_RUNTIME_DIR=" + (root_ / "run").string());
    // The browsers' host manifests go below the home: never the user's own.
    variables.push_back("HOME=" + (root_ / "home").string());
    return variables;
  }

  std::string path(const std::string& name) const { return (root_ / name).string(); }

 private:
  fs::path root_;
};

pid_t startProgram(const ProgramHome& home, std::vector<std::string> arguments = {}) {
  std::vector<std::string> environment = home.environment();
  std::vector<char*> envp;
  for (auto& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string program = NOEDA_PROGRAM;
  std::vector<char*> argv{program.data()};
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
    return -1;
  }
  return pid;
}

void stopProgram(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

bool itemRegistered(pid_t pid) {
  QDBusInterface watcher("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                         "org.kde.StatusNotifierWatcher", QDBusConnection::sessionBus());
  const QStringList items = watcher.property("RegisteredStatusNotifierItems").toStringList();
  const QString ours = QString("org.kde.StatusNotifierItem-%1-").arg(pid);
  for (const QString& item : items) {
    if (item.startsWith(ours)) return true;
  }
  return false;
}

std::string procField(pid_t pid, const std::string& file, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return line.substr(field.size() + 1);
  }
  return {};
}

double residentMegabytes(pid_t pid) {
  const std::string kilobytes = procField(pid, "status", "VmRSS");
  return kilobytes.empty() ? 0.0 : std::stod(kilobytes) / 1024.0;
}

// Time on the CPU of the process's threads, in milliseconds: the
// scheduler's nanoseconds, since the clock ticks of /proc/PID/stat (10 ms)
// are coarser than an idle minute's whole cost.
double cpuMilliseconds(pid_t pid) {
  std::uint64_t nanoseconds = 0;
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : fs::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "schedstat");
    std::uint64_t onCpu = 0;
    if (in >> onCpu) nanoseconds += onCpu;
  }
  return static_cast<double>(nanoseconds) / 1e6;
}

void togglePopover() {
  QDBusInterface noeda("com.noeda.Noeda", "/com/noeda/Noeda", "com.noeda.Noeda1",
                       QDBusConnection::sessionBus());
  noeda.call("ToggleDashboard");
}

void BM_StartToRegistration(benchmark::State& state) {
  for (auto _ : state) {
    const ProgramHome home;
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = startProgram(home);
    while (!itemRegistered(pid) && std::chrono::steady_clock::now() - started < 10s) {
      std::this_thread::sleep_for(2ms);
    }
    const auto took = std::chrono::steady_clock::now() - started;
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    if (!itemRegistered(pid)) state.SkipWithError("the item never registered");
    stopProgram(pid);
  }
}
BENCHMARK(BM_StartToRegistration)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly();

// One run of about two and a half minutes: resident memory after a minute,
// the CPU of the next idle minute, then memory after the popover opened and
// closed once, and ten times.
void BM_IdleFootprint(benchmark::State& state) {
  for (auto _ : state) {
    const ProgramHome home;
    const pid_t pid = startProgram(home);
    std::this_thread::sleep_for(60s);
    state.counters["rss_60s_MB"] = residentMegabytes(pid);
    const double before = cpuMilliseconds(pid);
    std::this_thread::sleep_for(60s);
    state.counters["cpu_ms_per_idle_minute"] = cpuMilliseconds(pid) - before;
    togglePopover();
    std::this_thread::sleep_for(3s);
    state.counters["rss_popover_open_MB"] = residentMegabytes(pid);
    togglePopover();
    std::this_thread::sleep_for(3s);
    state.counters["rss_after_popover_MB"] = residentMegabytes(pid);
    // Each opening makes the view again: nine more must not pile up.
    for (int opening = 0; opening < 9; ++opening) {
      togglePopover();
      std::this_thread::sleep_for(1500ms);
      togglePopover();
      std::this_thread::sleep_for(1500ms);
    }
    state.counters["rss_after_10_popovers_MB"] = residentMegabytes(pid);
    stopProgram(pid);
  }
}
BENCHMARK(BM_IdleFootprint)->Unit(benchmark::kSecond)->Iterations(1);

// The screenshot mode from the process's start to its exit, with its ten
// images written. Target: under 6 s.
void BM_ScreenshotMode(benchmark::State& state) {
  for (auto _ : state) {
    const ProgramHome home;
    const std::string folder = home.path("shots");
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = startProgram(home, {"--screenshot", folder});
    int status = 0;
    waitpid(pid, &status, 0);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !fs::exists(folder + "/pro/export-dark.png")) {
      state.SkipWithError("the screenshot mode failed");
    }
  }
}
BENCHMARK(BM_ScreenshotMode)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace
}  // namespace noeda

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
