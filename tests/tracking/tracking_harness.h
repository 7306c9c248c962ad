#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "alerts/notification_manager.h"
#include "alerts/recording_notification_center.h"
#include "fake_process_runner.h"
#include "fake_workspace.h"
#include "model/activity_session.h"
#include "model/in_memory_defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/manual_scheduler.h"
#include "store/day_store.h"
#include "tracking/activity_monitor.h"
#include "tracking/session_context_engine.h"

namespace noeda::test {

using RecordingCenter = RecordingNotificationCenter;

// 2026-03-10 09:00 UTC, a Tuesday morning far from midnight.
inline TimePoint morning() {
  using namespace std::chrono;
  return sys_days{year{2026} / March / 10} + hours{9};
}

// The trackers on virtual time over the real day store and notification
// manager, with a scripted desktop and process runner.
struct TrackingHarness {
  TrackingHarness() { scheduler.runUntilIdle(); }

  std::vector<ActivitySession> sessions() {
    scheduler.runUntilIdle();
    return store.sessions.get();
  }

  Calendar calendar{"UTC", "en_US"};
  ManualScheduler scheduler{morning()};
  InMemoryDefaultsStore defaults;
  RecordingCenter center;
  NotificationManager notifications{center, defaults, scheduler, calendar};
  DayStore store{scheduler, defaults, calendar, notifications};
  FakeWorkspace workspace{scheduler};
  FakeProcessRunner processes;
  SessionContextEngine engine{scheduler, workspace, defaults, store, notifications};
  ActivityMonitor monitor{
      scheduler, workspace, defaults, store, engine.mode, processes, std::string("/usr/bin/pgrep")};
};

}  // namespace noeda::test
