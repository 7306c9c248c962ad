#include "app/stored_day.h"

#include <functional>
#include <vector>

#include "alerts/notification_center.h"
#include "alerts/notification_manager.h"
#include "runtime/manual_scheduler.h"
#include "store/day_store.h"
#include "store/demo_data.h"
#include "store/export_documents.h"

namespace noeda {
namespace {

// Reading the day must not touch the desktop: the digest the store plans
// after its history goes nowhere.
class NoNotifications final : public NotificationCenter {
 public:
  void requestAuthorization(std::function<void(bool)> completion) override { completion(false); }
  void add(const NotificationRequest&) override {}
  void removePending(const std::vector<std::string>&) override {}
};

}  // namespace

struct StoredDay::Parts {
  Parts(DefaultsStore& defaults, const Calendar& calendar, TimePoint now)
      : defaults(defaults),
        calendar(calendar),
        now(now),
        // Its virtual clock stands still at `now`, and nothing runs until
        // asked: a midnight timer never fires, a computation runs here.
        scheduler(now),
        notifications(center, defaults, scheduler, calendar) {}

  DefaultsStore& defaults;
  const Calendar& calendar;
  TimePoint now;
  ManualScheduler scheduler;
  NoNotifications center;
  NotificationManager notifications;
  std::unique_ptr<DayStore> store;
  bool historyComputed = false;
};

StoredDay::StoredDay(DefaultsStore& defaults, const Calendar& calendar, TimePoint now)
    : parts_(std::make_unique<Parts>(defaults, calendar, now)) {
  // As the program does at its start: a screenshot run that died left the
  // demo's days in the user's place.
  restoreLeftoverDemoBackup(defaults, calendar, now);
  parts_->store =
      std::make_unique<DayStore>(parts_->scheduler, defaults, calendar, parts_->notifications);
}

StoredDay::~StoredDay() {
  // Before the scheduler its pending work holds.
  parts_->store.reset();
}

std::int64_t StoredDay::totalWeighted() const { return parts_->store->totalWeighted; }

double StoredDay::saturation() const { return parts_->store->contextSaturation(); }

std::string StoredDay::markdownSummary() {
  computeHistory();
  return exportedMarkdownSummary(*parts_->store, parts_->calendar, parts_->now);
}

std::string StoredDay::historyCSV() {
  computeHistory();
  return exportedHistoryCSV(*parts_->store, parts_->defaults, parts_->calendar);
}

void StoredDay::computeHistory() {
  if (parts_->historyComputed) return;
  parts_->scheduler.runUntilIdle();
  parts_->historyComputed = true;
}

}  // namespace noeda
