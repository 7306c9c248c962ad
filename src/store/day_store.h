#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "model/activity_session.h"
#include "model/defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/date_formatter.h"
#include "runtime/lifetime.h"
#include "runtime/published.h"
#include "runtime/scheduler.h"
#include "store/day_records.h"
#include "store/load_metrics.h"

namespace noeda {

class HistoryAnalytics;
class NotificationManager;

// The ledger of the current day: today's sessions and totals, stored after
// every change under the clock's day, rolled over at local midnight and after
// a wake, and the figures derived from them.
//
// The published properties and every other member belong to the main
// thread. addSession, addSessions, recoverTokens, handleWake and
// resetForDebug may be called from any thread: they queue their work on the
// main queue in call order and return.
//
// The defaults store, calendar and notification manager must outlive the
// history computations still running on workers when the store is destroyed
// (the program's scheduler finishes its workers before they go).
class DayStore {
 public:
  // Loads today, starts the first history computation and arms the
  // midnight timer. Main thread.
  DayStore(Scheduler& scheduler, DefaultsStore& defaults, const Calendar& calendar,
           NotificationManager& notifications);
  ~DayStore();
  DayStore(const DayStore&) = delete;
  DayStore& operator=(const DayStore&) = delete;

  void addSession(ActivitySession session);
  // An empty list does nothing at all.
  void addSessions(std::vector<ActivitySession> sessions);
  // Subtracts up to `amount` tokens from today, never more than it earned.
  void recoverTokens(std::int64_t amount);
  void handleWake();
  void resetForDebug();

  // Replaces the stored history and today's ledger with the demo data set,
  // keeping the user's values in a backup. Main thread.
  void loadDemoData();
  // Puts the user's stored values back. Main thread.
  void cleanupDemoData();
  // Whether the history figures shown are those of the latest computation
  // started (true once it has published, false while one is running).
  bool historyIsCurrent() const { return shownHistorySequence_ + 1 == nextHistorySequence_; }

  double contextSaturation() const;
  double temperature() const;
  std::int64_t velocityLastHour() const;
  std::vector<HourBucket> hourlyBuckets(std::int64_t last = 8) const;

  // Published, main thread; only the store assigns them.
  PublishedBy<std::vector<ActivitySession>, DayStore> sessions;
  PublishedBy<std::int64_t, DayStore> totalWeighted{0};
  PublishedBy<TokensByType, DayStore> tokensByType;
  PublishedBy<std::vector<HistoryDay>, DayStore> historicalDays;
  PublishedBy<std::vector<HistoryDay>, DayStore> extendedHistory;
  PublishedBy<std::vector<WeeklyBar>, DayStore> weeklyData;
  PublishedBy<std::optional<PeakHour>, DayStore> peakHourData;
  PublishedBy<std::optional<WeekOverWeek>, DayStore> weekOverWeekData;
  PublishedBy<std::optional<std::string>, DayStore> peakDayOfWeek;
  PublishedBy<std::int64_t, DayStore> cachedVelocity{0};
  PublishedBy<std::vector<HourBucket>, DayStore> cachedHourlyBuckets;

 private:
  void append(std::span<const ActivitySession> added);
  void publishTotal();
  void clearLedger();
  void loadToday();
  void persist();
  void scheduleHistoryRefresh();
  void refreshHistoryNow();
  void startHistoryComputation(QueuePriority priority, std::uint64_t sequence, std::int64_t total,
                               std::vector<ActivitySession> snapshot);
  void publishHistory(std::uint64_t sequence, HistoryFigures figures);
  void scheduleMidnightReset();
  void midnightTick();
  // Moves the ledger to the clock's day once the clock has reached a later
  // one; whichever of the midnight timer, the wake handler or a change comes
  // first does it, and the others find the day current.
  bool catchUpWithClock();

  Scheduler& scheduler_;
  DefaultsStore& defaults_;
  const Calendar& calendar_;
  NotificationManager& notifications_;
  const DateFormatter dayKey_;
  // Shared with the computations on workers, which may outlive the store.
  std::shared_ptr<const HistoryAnalytics> analytics_;

  std::int64_t recoveredTokens_ = 0;
  std::int64_t grossTokens_ = 0;
  // The start of the ledger's day, the day its writes go under.
  TimePoint lastResetDate_;
  // Day keys whose stored bytes did not decode when loaded: the first write
  // over one sets those bytes aside.
  std::set<std::string> unreadableKeys_;
  // Each computation is numbered when its snapshot is taken; a result older
  // than the one shown is dropped, so a slow run cannot undo a newer one.
  std::uint64_t nextHistorySequence_ = 1;
  std::uint64_t shownHistorySequence_ = 0;
  // The same rule for the digest, which workers reschedule themselves.
  struct DigestOrder {
    std::mutex mutex;
    std::uint64_t latestStarted = 0;
  };
  std::shared_ptr<DigestOrder> digestOrder_ = std::make_shared<DigestOrder>();
  TaskHandle midnightTimer_;
  TaskHandle historyRefreshTask_;
  Lifetime lifetime_;  // last: deferred work stops before anything else goes
};

}  // namespace noeda
