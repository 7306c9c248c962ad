#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "alerts/notification_manager.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/manual_scheduler.h"
#include "simulation/heap_meter.h"
#include "store/day_store.h"
#include "support/silent_notification_center.h"
#include "tracking/activity_monitor.h"
#include "tracking/fake_workspace.h"
#include "tracking/session_context_engine.h"

namespace noeda::test {

// pgrep as the month sees it: it finds the assistant while the user runs it,
// and keeps no record of being asked.
class AssistantProcesses final : public ProcessRunner {
 public:
  ProcessResult run(const ProcessRequest&) override {
    return ProcessResult{.launched = true,
                         .timedOut = false,
                         .exitStatus = assistantRunning.load() ? 0 : 1,
                         .standardOutput = {}};
  }
  std::atomic<bool> assistantRunning{false};
};

// The core as the program wires it (the delegate's order, without Qt), on
// virtual time over a real database file, with a scripted desktop and
// process runner in place of X11 and pgrep. Everything the program itself
// does runs inside run(), where the heap meter counts; make it there too.
struct SimulatedProgram {
  SimulatedProgram(const std::string& zone, TimePoint start, const std::filesystem::path& file)
      : calendar(zone, "en_US"), scheduler(start), defaults(file) {}

  // Creates the trackers, starts them and runs what the start queued.
  void launch() {
    run([&] {
      context = std::make_unique<SessionContextEngine>(scheduler, workspace, defaults, store,
                                                       notifications);
      monitor =
          std::make_unique<ActivityMonitor>(scheduler, workspace, defaults, store, context->mode,
                                            processes, std::string("/usr/bin/pgrep"));
      monitor->start();
      context->start();
    });
  }

  // The program's own code, with the meter counting.
  template <typename Work>
  void run(Work&& work) {
    const HeapMeter::Scope counting(true);
    std::forward<Work>(work)();
    scheduler.runUntilIdle();
  }

  void advance(Seconds amount) {
    run([&] { scheduler.advance(amount); });
  }

  // The machine woke or the wall clock was set: the delegate's one handler.
  void wallClockChanged() {
    run([&] { store.handleWake(); });
  }

  // The desktop brings an application to the front.
  void activate(std::optional<RunningApplication> app) {
    run([&] { workspace.activate(std::move(app)); });
  }

  Calendar calendar;
  ManualScheduler scheduler;
  SqliteDefaultsStore defaults;
  SilentNotificationCenter center;
  NotificationManager notifications{center, defaults, scheduler, calendar};
  DayStore store{scheduler, defaults, calendar, notifications};
  FakeWorkspace workspace{scheduler};
  AssistantProcesses processes;
  std::unique_ptr<SessionContextEngine> context;
  std::unique_ptr<ActivityMonitor> monitor;
};

}  // namespace noeda::test
