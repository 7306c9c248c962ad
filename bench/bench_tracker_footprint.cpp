// What following the desktop costs while the user works: the activity
// monitor and the session context engine on the X11 or the Wayland
// workspace, on the Qt event loop, for NOEDA_FOOTPRINT_SECONDS (60 unless
// set) of wall time. The X11 run needs an X display with an EWMH window
// manager in $DISPLAY (Xvfb and openbox will do), the Wayland one a
// compositor with a window list in $WAYLAND_DISPLAY (a headless sway will
// do; KWin lists its windows only to a program its desktop entry names);
// each skips without its display. Targets: under 18 ms of CPU per minute, under 20 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "alerts/notification_center.h"
#include "alerts/notification_manager.h"
#include "model/in_memory_defaults_store.h"
#include "platform/desktop/application_identities.h"
#include "platform/posix/find_executable.h"
#include "platform/posix/posix_process_runner.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/wayland/wayland_workspace.h"
#include "platform/x11/x11_workspace.h"
#include "runtime/calendar.h"
#include "store/day_store.h"
#include "support/silent_notification_center.h"
#include "tracking/activity_monitor.h"
#include "tracking/session_context_engine.h"

namespace noeda {
namespace {

double cpuMilliseconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// VmHWM or VmRSS from /proc/self/status, in MB.
double memoryMegabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return 0;
}

int footprintSeconds() {
  const char* value = std::getenv("NOEDA_FOOTPRINT_SECONDS");
  return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : 60;
}

void runFor(QCoreApplication& application, std::chrono::milliseconds duration) {
  QTimer::singleShot(duration, Qt::PreciseTimer, &application, &QCoreApplication::quit);
  QCoreApplication::exec();
}

template <typename WorkspaceKind>
void BM_TrackerFootprint(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "noeda_bench_tracker_footprint";
  static char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  const int seconds = footprintSeconds();
  for (auto _ : state) {
    QtScheduler scheduler;
    ApplicationIdentities identities;
    WorkspaceKind workspace(scheduler, identities);
    if (!workspace.connected()) {
      state.SkipWithError("no display for this workspace");
      return;
    }
    InMemoryDefaultsStore defaults;
    const Calendar calendar = Calendar::fromEnvironment();
    test::SilentNotificationCenter center;
    NotificationManager notifications(center, defaults, scheduler, calendar);
    DayStore store(scheduler, defaults, calendar, notifications);
    SessionContextEngine engine(scheduler, workspace, defaults, store, notifications);
    PosixProcessRunner processes;
    ActivityMonitor monitor(scheduler, workspace, defaults, store, engine.mode, processes,
                            findExecutable("/usr/bin/pgrep", "pgrep"));

    const double cpuAtStart = cpuMilliseconds(RUSAGE_SELF);
    monitor.start();
    engine.start();
    // Start-up work (the first history computation, reading the desktop
    // entries) runs once; the figure that matters is the steady cost.
    runFor(application, std::chrono::seconds(5));
    const double cpuBefore = cpuMilliseconds(RUSAGE_SELF);
    const double childrenBefore = cpuMilliseconds(RUSAGE_CHILDREN);
    state.counters["startup_cpu_ms"] = cpuBefore - cpuAtStart;
    runFor(application, std::chrono::seconds(seconds));
    const double minutes = seconds / 60.0;
    state.counters["cpu_ms_per_min"] = (cpuMilliseconds(RUSAGE_SELF) - cpuBefore) / minutes;
    state.counters["child_cpu_ms_per_min"] =
        (cpuMilliseconds(RUSAGE_CHILDREN) - childrenBefore) / minutes;
    state.counters["peak_rss_mb"] = memoryMegabytes("VmHWM");
    state.counters["rss_mb"] = memoryMegabytes("VmRSS");
    state.counters["sessions"] = static_cast<double>(store.sessions.get().size());
    monitor.stop();
    engine.stop();
  }
}
BENCHMARK(BM_TrackerFootprint<X11Workspace>)
    ->Name("BM_TrackerFootprint/x11")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_TrackerFootprint<WaylandWorkspace>)
    ->Name("BM_TrackerFootprint/wayland")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace noeda
