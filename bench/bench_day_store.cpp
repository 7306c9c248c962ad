#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alerts/notification_center.h"
#include "alerts/notification_manager.h"
#include "model/activity_session.h"
#include "model/in_memory_defaults_store.h"
#include "model/session_json.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/date_formatter.h"
#include "runtime/manual_scheduler.h"
#include "runtime/uuid.h"
#include "store/day_store.h"
#include "support/silent_notification_center.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;

ActivitySession editorSession(TimePoint start) {
  ActivitySession session;
  session.id = Uuid::random();
  session.appBundleID = "com.microsoft.VSCode";
  session.appName = "Visual Studio Code";
  session.tokenType = TokenType::reasoning;
  session.startTime = start;
  session.endTime = start + std::chrono::seconds{60};
  session.rawTokens = 8;
  return session;
}

// The main-thread step of one addition on a day that already holds 1,000
// sessions: append, totals, the encode and write of the whole day, the
// debounce and the threshold check. The history computation it arms is not
// part of it (it runs on a worker a second later).
void addToAFullDay(benchmark::State& state, DefaultsStore& defaults) {
  const Calendar calendar("Europe/Berlin", "en_US");
  const TimePoint now = *calendar.settingTime(
      18, 0, 0, std::chrono::sys_days{std::chrono::year{2026} / 12 / 18} + std::chrono::hours{12});
  ManualScheduler scheduler(now);
  scheduler.setWorkersHeld(true);
  std::vector<ActivitySession> day;
  for (int i = 0; i < 1000; ++i) day.push_back(editorSession(now - std::chrono::seconds{30 * i}));
  defaults.setData(encodeSessions(day),
                   "noeda.sessions." + DateFormatter::dayKey(calendar).string(now));
  test::SilentNotificationCenter center;
  NotificationManager notifications(center, defaults, scheduler, calendar);
  DayStore store(scheduler, defaults, calendar, notifications);
  scheduler.runUntilIdle();
  if (store.sessions.get().size() != 1000) state.SkipWithError("the day did not load");

  for (auto _ : state) {
    store.addSession(editorSession(now));
    scheduler.runUntilIdle();
  }
  state.counters["sessions"] = static_cast<double>(store.sessions.get().size());
}

void BM_AddSessionToAFullDay(benchmark::State& state) {
  const fs::path folder =
      fs::temp_directory_path() / ("noeda-bench-day-store-" + std::to_string(getpid()));
  fs::remove_all(folder);
  {
    SqliteDefaultsStore defaults(folder / "defaults.sqlite3");
    addToAFullDay(state, defaults);
  }
  fs::remove_all(folder);
}

// The same step with the values kept in memory: the store's own share.
void BM_AddSessionToAFullDayInMemory(benchmark::State& state) {
  InMemoryDefaultsStore defaults;
  addToAFullDay(state, defaults);
}

// A fixed count keeps the day near 1,000 sessions in every repetition.
BENCHMARK(BM_AddSessionToAFullDay)
    ->Iterations(100)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddSessionToAFullDayInMemory)
    ->Iterations(100)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace noeda
