#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "alerts/notification_center.h"
#include "alerts/notification_manager.h"
#include "model/in_memory_defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/manual_scheduler.h"
#include "store/day_store.h"
#include "support/silent_notification_center.h"
#include "tracking/activity_monitor.h"
#include "tracking/process_runner.h"
#include "tracking/session_context_engine.h"
#include "tracking/workspace.h"

namespace noeda {
namespace {

// The store's own work is measured elsewhere: what it is handed is dropped.
class DroppingScheduler final : public Scheduler {
 public:
  explicit DroppingScheduler(Scheduler& inner) : inner_(inner) {}
  TimePoint now() const override { return inner_.now(); }
  void post(Task) override {}
  TaskHandle schedule(Seconds delay, Task task) override {
    return inner_.schedule(delay, std::move(task));
  }
  TaskHandle scheduleRepeating(Seconds interval, Task task) override {
    return inner_.scheduleRepeating(interval, std::move(task));
  }
  void dispatch(QueuePriority, Task) override {}
  std::unique_ptr<SerialQueue> makeSerialQueue(std::string label, QueuePriority priority) override {
    return inner_.makeSerialQueue(std::move(label), priority);
  }
  void quit() override { inner_.quit(); }

 private:
  Scheduler& inner_;
};

class BenchWorkspace final : public Workspace {
 public:
  std::optional<RunningApplication> frontmostApplication() override { return front; }
  std::vector<RunningApplication> runningApplications() override { return running; }
  double secondsSinceLastEvent(InputEvent) override { return idleSeconds; }
  Subscription observeActivation(ActivationObserver) override {
    return Subscription([] {});
  }

  std::optional<RunningApplication> front;
  std::vector<RunningApplication> running;
  double idleSeconds = 0.0;
};

class NoProcesses final : public ProcessRunner {
 public:
  ProcessResult run(const ProcessRequest&) override { return {}; }
};

TimePoint morning() {
  using namespace std::chrono;
  return sys_days{year{2026} / March / 10} + hours{9};
}

struct Setup {
  Setup() {
    // A desktop of a developer: thirty regular applications, none an editor
    // until the last, so the running test walks them all.
    for (int i = 0; i < 29; ++i) {
      workspace.running.push_back({"org.example.App" + std::to_string(i), "App", true});
    }
    workspace.running.push_back({"com.microsoft.VSCode", "Code", true});
  }

  Calendar calendar{"UTC", "en_US"};
  ManualScheduler scheduler{morning()};
  DroppingScheduler storeScheduler{scheduler};
  InMemoryDefaultsStore defaults;
  test::SilentNotificationCenter center;
  NotificationManager notifications{center, defaults, scheduler, calendar};
  DayStore store{storeScheduler, defaults, calendar, notifications};
  BenchWorkspace workspace;
  NoProcesses processes;
  SessionContextEngine engine{scheduler, workspace, defaults, store, notifications};
  ActivityMonitor monitor{scheduler,   workspace, defaults,    store,
                          engine.mode, processes, std::nullopt};
};

// Active ticks with an editor in front: every sixth one hands a minute over.
void BM_ActivityMonitorTick(benchmark::State& state) {
  Setup setup;
  setup.workspace.front = RunningApplication{"com.apple.dt.Xcode", "Xcode", true};
  setup.monitor.start();
  setup.scheduler.runUntilIdle();
  for (auto _ : state) {
    setup.monitor.tick();
    setup.scheduler.moveWallClock(Seconds(10));
  }
}
BENCHMARK(BM_ActivityMonitorTick);

// Ticks while the user is away: idleness was already noticed.
void BM_ActivityMonitorIdleTick(benchmark::State& state) {
  Setup setup;
  setup.workspace.front = RunningApplication{"com.apple.dt.Xcode", "Xcode", true};
  setup.workspace.idleSeconds = 10000;
  setup.monitor.start();
  setup.scheduler.runUntilIdle();
  for (auto _ : state) setup.monitor.tick();
}
BENCHMARK(BM_ActivityMonitorIdleTick);

// The worst steady state: a switch at every tick, so the log holds its full
// hour (360 entries), and the running list refetched every third tick;
// includes the publication on the main queue and the temperature check.
void BM_SessionContextEngineTick(benchmark::State& state) {
  Setup setup;
  const RunningApplication a{"com.apple.Safari", "Safari", true};
  const RunningApplication b{"firefox", "Firefox", true};
  for (int i = 0; i < 400; ++i) {
    setup.workspace.front = (i % 2 == 0) ? a : b;
    setup.engine.tick();
    setup.scheduler.moveWallClock(Seconds(10));
  }
  setup.scheduler.runUntilIdle();
  bool flip = false;
  for (auto _ : state) {
    setup.workspace.front = flip ? a : b;
    flip = !flip;
    setup.engine.tick();
    setup.scheduler.runUntilIdle();
    setup.scheduler.moveWallClock(Seconds(10));
  }
  state.counters["switches"] = static_cast<double>(setup.engine.switchesLastHour.get());
}
BENCHMARK(BM_SessionContextEngineTick);

// The common case: the same editor in front, no switches.
void BM_SessionContextEngineSteadyTick(benchmark::State& state) {
  Setup setup;
  setup.workspace.front = RunningApplication{"code", "Code", true};
  for (auto _ : state) {
    setup.engine.tick();
    setup.scheduler.runUntilIdle();
    setup.scheduler.moveWallClock(Seconds(10));
  }
}
BENCHMARK(BM_SessionContextEngineSteadyTick);

}  // namespace
}  // namespace noeda
