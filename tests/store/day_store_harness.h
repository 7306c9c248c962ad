#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "alerts/notification_manager.h"
#include "alerts/recording_notification_center.h"
#include "model/activity_session.h"
#include "model/in_memory_defaults_store.h"
#include "model/session_json.h"
#include "runtime/calendar.h"
#include "runtime/date_formatter.h"
#include "runtime/manual_scheduler.h"
#include "runtime/uuid.h"
#include "store/day_store.h"

namespace noeda::test {

using RecordingCenter = RecordingNotificationCenter;

// The manual scheduler with its worker tasks kept aside, so a test runs
// them in any order it likes, as threads might.
class OutOfOrderWorkers final : public Scheduler {
 public:
  explicit OutOfOrderWorkers(ManualScheduler& inner) : inner_(inner) {}
  TimePoint now() const override { return inner_.now(); }
  void post(Task task) override { inner_.post(std::move(task)); }
  TaskHandle schedule(Seconds delay, Task task) override {
    return inner_.schedule(delay, std::move(task));
  }
  TaskHandle scheduleRepeating(Seconds interval, Task task) override {
    return inner_.scheduleRepeating(interval, std::move(task));
  }
  void dispatch(QueuePriority, Task task) override { workers_.push_back(std::move(task)); }
  std::unique_ptr<SerialQueue> makeSerialQueue(std::string label, QueuePriority priority) override {
    return inner_.makeSerialQueue(std::move(label), priority);
  }
  void quit() override { inner_.quit(); }

  std::size_t workerCount() const { return workers_.size(); }
  // Runs the worker task handed in at `index`, then what it queued.
  void runWorker(std::size_t index) {
    Task task = std::exchange(workers_.at(index), Task{});
    task();
    inner_.runUntilIdle();
  }

 private:
  ManualScheduler& inner_;
  std::vector<Task> workers_;
};

// The local moment `hour:minute` of a date in the calendar's zone.
inline TimePoint localTime(const Calendar& calendar, int year, unsigned month, unsigned day,
                           int hour, int minute = 0, int second = 0) {
  using namespace std::chrono;
  const TimePoint noonUtc =
      sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} +
      hours{12};
  return *calendar.settingTime(hour, minute, second, noonUtc);
}

inline ActivitySession makeSession(TokenType type, std::int64_t raw, TimePoint start,
                                   std::string app = "com.example.editor") {
  ActivitySession session;
  session.id = Uuid::random();
  session.appBundleID = std::move(app);
  session.appName = "Example";
  session.tokenType = type;
  session.startTime = start;
  session.endTime = start + std::chrono::minutes{1};
  session.rawTokens = raw;
  return session;
}

// The real store on virtual time: a manual scheduler, an in-memory defaults
// store, the real notification manager on a recording center.
struct Harness {
  Harness(const std::string& zone, int year, unsigned month, unsigned day, int hour, int minute = 0)
      : calendar(zone, "en_US"), scheduler(localTime(calendar, year, month, day, hour, minute)) {}

  // `storeScheduler` stands in for the manual scheduler when given.
  DayStore& start(Scheduler* storeScheduler = nullptr) {
    store = std::make_unique<DayStore>(storeScheduler ? *storeScheduler : scheduler, defaults,
                                       calendar, notifications);
    // The history computation publishes through the main queue.
    historyRuns = std::make_shared<int>(0);
    historySubscription = store->extendedHistory.subscribe(
        [runs = historyRuns](const std::vector<HistoryDay>&) { ++*runs; });
    return *store;
  }
  DayStore& restart() {
    historySubscription = Subscription{};
    store.reset();
    scheduler.runUntilIdle();
    return start();
  }

  std::string dayKey(TimePoint day) const { return DateFormatter::dayKey(calendar).string(day); }
  std::string sessionsKey(TimePoint day) const { return "noeda.sessions." + dayKey(day); }
  std::string recoveryKey(TimePoint day) const { return "noeda.recovery." + dayKey(day); }
  std::vector<ActivitySession> stored(TimePoint day) const {
    const auto bytes = defaults.dataForKey(sessionsKey(day));
    if (!bytes) return {};
    return decodeSessions(*bytes).value();
  }
  TimePoint daysAgo(int days) const { return *calendar.addingDays(-days, scheduler.now()); }

  Calendar calendar;
  ManualScheduler scheduler;
  InMemoryDefaultsStore defaults;
  RecordingCenter center;
  NotificationManager notifications{center, defaults, scheduler, calendar};
  std::unique_ptr<DayStore> store;
  std::shared_ptr<int> historyRuns = std::make_shared<int>(0);
  Subscription historySubscription;
};

}  // namespace noeda::test
