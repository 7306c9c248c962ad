#include "store/day_store.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <utility>

#include "alerts/notification_manager.h"
#include "model/app_preferences.h"
#include "model/session_json.h"
#include "runtime/log.h"
#include "store/day_keys.h"
#include "store/demo_data.h"
#include "store/history_analytics.h"
#include "store/saturating.h"

namespace noeda {
namespace {

constexpr Seconds kHistoryDebounce{1.0};
// Far more side copies of one day than any damage would leave.
constexpr int kMaxUnreadableCopies = 100;

void addTotals(std::span<const ActivitySession> added, std::int64_t& gross, TokensByType& byType) {
  for (const ActivitySession& session : added) {
    const std::int64_t weighted = session.weightedTokens();
    gross += weighted;
    byType[session.tokenType] += weighted;
  }
}

// Keeps undecodable bytes under "<key>.unreadable" (or ".unreadable.2", ...
// when that holds other bytes), so overwriting the day loses nothing.
void setAsideUnreadable(DefaultsStore& defaults, const std::string& key) {
  const auto bytes = defaults.dataForKey(key);
  if (!bytes || decodeSessions(*bytes)) return;
  for (int copy = 1; copy <= kMaxUnreadableCopies; ++copy) {
    std::string aside = key;
    aside += ".unreadable";
    if (copy > 1) {
      aside += '.';
      aside += std::to_string(copy);
    }
    const auto existing = defaults.dataForKey(aside);
    if (existing == bytes) return;
    if (!existing && !defaults.hasKey(aside)) {
      defaults.setData(*bytes, aside);
      debugLog("day store: unreadable stored day kept under " + aside);
      return;
    }
  }
  debugLog("day store: no free key to keep the unreadable day " + key);
}

// Older versions wrote under the clock's day, so an addition just after
// midnight, before the rollover ran, stored the previous day's ledger under
// the new day as well. Such a session was handed over before the day began
// and is stored under the day it was handed over on; a session of this day
// handed over while the clock was set back is not.
void dropEarlierDaysCopies(std::vector<ActivitySession>& list, TimePoint startOfDay,
                           const DefaultsStore& defaults, const DateFormatter& dayKey) {
  std::map<std::string, std::set<Uuid>> earlierDays;
  for (const ActivitySession& session : list) {
    if (session.endTime < startOfDay) earlierDays.try_emplace(dayKey.string(session.endTime));
  }
  if (earlierDays.empty()) return;
  for (auto& [day, ids] : earlierDays) {
    const auto bytes = defaults.dataForKey(std::string(sessionsKeyPrefix) + day);
    const auto stored = bytes ? decodeSessions(*bytes) : std::nullopt;
    if (!stored) continue;
    for (const ActivitySession& session : *stored) ids.insert(session.id);
  }
  std::erase_if(list, [&](const ActivitySession& session) {
    return session.endTime < startOfDay &&
           earlierDays.at(dayKey.string(session.endTime)).contains(session.id);
  });
}

}  // namespace

DayStore::DayStore(Scheduler& scheduler, DefaultsStore& defaults, const Calendar& calendar,
                   NotificationManager& notifications)
    : scheduler_(scheduler),
      defaults_(defaults),
      calendar_(calendar),
      notifications_(notifications),
      dayKey_(DateFormatter::dayKey(calendar)),
      analytics_(std::make_shared<const HistoryAnalytics>(defaults, calendar)),
      lastResetDate_(calendar.startOfDay(scheduler.now())) {
  loadToday();
  refreshHistoryNow();
  scheduleMidnightReset();
}

DayStore::~DayStore() = default;

void DayStore::addSession(ActivitySession session) {
  scheduler_.post(
      lifetime_.guard([this, session = std::move(session)] { append(std::span(&session, 1)); }));
}

void DayStore::addSessions(std::vector<ActivitySession> list) {
  if (list.empty()) return;
  scheduler_.post(lifetime_.guard([this, list = std::move(list)] { append(list); }));
}

void DayStore::recoverTokens(std::int64_t amount) {
  scheduler_.post(lifetime_.guard([this, amount] {
    catchUpWithClock();
    recoveredTokens_ = std::min(grossTokens_, saturatingAdd(recoveredTokens_, amount));
    publishTotal();
    defaults_.setInteger(recoveredTokens_, recoveryKey(dayKey_, lastResetDate_));
    scheduleHistoryRefresh();
  }));
}

void DayStore::handleWake() {
  scheduler_.post(lifetime_.guard([this] {
    // Timers wait on a clock that stops during sleep, so the one armed for
    // midnight is late by the time slept: arm it again on the wall clock.
    if (!catchUpWithClock()) scheduleMidnightReset();
  }));
}

void DayStore::resetForDebug() {
  scheduler_.post(lifetime_.guard([this] {
    catchUpWithClock();
    clearLedger();
    defaults_.removeObjectForKey(recoveryKey(dayKey_, lastResetDate_));
    persist();
    refreshHistoryNow();
  }));
}

void DayStore::loadDemoData() {
  const TimePoint now = scheduler_.now();
  const DemoDataSet demo(defaults_, calendar_, dayKey_);
  demo.replaceStoredDays(now);
  std::vector<ActivitySession> list = demo.todaySessions(now);
  std::int64_t gross = 0;
  TokensByType byType;
  addTotals(list, gross, byType);
  sessions = std::move(list);
  recoveredTokens_ = 0;
  grossTokens_ = gross;
  tokensByType = std::move(byType);
  publishTotal();
  refreshHistoryNow();
}

void DayStore::cleanupDemoData() {
  DemoDataSet(defaults_, calendar_, dayKey_).restoreStoredDays(scheduler_.now());
}

double DayStore::contextSaturation() const {
  return noeda::contextSaturation(totalWeighted, AppPreferences::dailyBaseline(defaults_));
}

double DayStore::temperature() const { return noeda::temperature(tokensByType); }

std::int64_t DayStore::velocityLastHour() const {
  return computeVelocity(sessions, scheduler_.now());
}

std::vector<HourBucket> DayStore::hourlyBuckets(std::int64_t last) const {
  return computeHourlyBuckets(last, sessions, scheduler_.now(), calendar_);
}

void DayStore::append(std::span<const ActivitySession> added) {
  // A session handed over after midnight belongs to the new day, even when
  // it comes before the midnight timer or the wake handler.
  catchUpWithClock();
  sessions.modify([&](std::vector<ActivitySession>& list) {
    list.insert(list.end(), added.begin(), added.end());
  });
  tokensByType.modify([&](TokensByType& byType) { addTotals(added, grossTokens_, byType); });
  publishTotal();
  persist();
  scheduleHistoryRefresh();
  notifications_.checkThreshold(totalWeighted);
}

void DayStore::publishTotal() {
  totalWeighted = std::max<std::int64_t>(grossTokens_ - recoveredTokens_, 0);
}

void DayStore::clearLedger() {
  sessions.set({});
  grossTokens_ = 0;
  tokensByType.set({});
  totalWeighted = 0;
  recoveredTokens_ = 0;
}

void DayStore::loadToday() {
  const std::string key = sessionsKey(dayKey_, lastResetDate_);
  const auto bytes = defaults_.dataForKey(key);
  if (!bytes) return;
  auto decoded = decodeSessions(*bytes);
  if (!decoded) {
    debugLog("day store: today's stored sessions do not decode; starting empty");
    unreadableKeys_.insert(key);
    return;
  }
  dropEarlierDaysCopies(*decoded, lastResetDate_, defaults_, dayKey_);
  std::int64_t gross = 0;
  TokensByType byType;
  addTotals(*decoded, gross, byType);
  sessions = std::move(*decoded);
  recoveredTokens_ = defaults_.integerForKey(recoveryKey(dayKey_, lastResetDate_));
  grossTokens_ = gross;
  tokensByType = std::move(byType);
  publishTotal();
}

// Under the ledger's own day, never the clock's: a clock set back to the day
// before would otherwise write today over yesterday.
void DayStore::persist() {
  const std::string key = sessionsKey(dayKey_, lastResetDate_);
  if (!unreadableKeys_.empty() && unreadableKeys_.erase(key) > 0) {
    setAsideUnreadable(defaults_, key);
  }
  defaults_.setData(encodeSessions(sessions), key);
}

void DayStore::scheduleHistoryRefresh() {
  historyRefreshTask_.cancel();
  // The snapshot is taken when the delay ends rather than now. Every addition
  // and recovery in between re-arms the delay, so it is the same ledger; but
  // after a rollover, reset or demo load in between, a snapshot taken now
  // would publish, and schedule the digest with, a ledger that is gone. It
  // also spares a copy of the whole day per addition.
  historyRefreshTask_ = scheduler_.schedule(kHistoryDebounce, lifetime_.guard([this] {
    startHistoryComputation(QueuePriority::background, nextHistorySequence_++, totalWeighted,
                            sessions);
  }));
}

void DayStore::refreshHistoryNow() {
  startHistoryComputation(QueuePriority::userInitiated, nextHistorySequence_++, totalWeighted,
                          sessions);
}

void DayStore::startHistoryComputation(QueuePriority priority, std::uint64_t sequence,
                                       std::int64_t total, std::vector<ActivitySession> snapshot) {
  // The worker touches nothing of the store: the publishing task is made
  // here, on the main thread, and only handed back to the main queue.
  {
    std::lock_guard lock(digestOrder_->mutex);
    digestOrder_->latestStarted = sequence;
  }
  auto figures = std::make_shared<HistoryFigures>();
  Task publish =
      lifetime_.guard([this, sequence, figures] { publishHistory(sequence, std::move(*figures)); });
  scheduler_.dispatch(
      priority, [&scheduler = scheduler_, &notifications = notifications_, analytics = analytics_,
                 order = digestOrder_, sequence, total, snapshot = std::move(snapshot), figures,
                 publish = std::move(publish)]() mutable {
        *figures = analytics->compute(scheduler.now(), total, snapshot);
        scheduler.post(std::move(publish));
        // Held while calling, so a run started later cannot call in between.
        std::lock_guard lock(order->mutex);
        if (sequence >= order->latestStarted) notifications.scheduleEndOfDayDigest(total);
      });
}

void DayStore::publishHistory(std::uint64_t sequence, HistoryFigures figures) {
  if (sequence < shownHistorySequence_) return;
  shownHistorySequence_ = sequence;
  historicalDays = std::move(figures.historicalDays);
  extendedHistory = std::move(figures.extendedHistory);
  weeklyData = std::move(figures.weeklyData);
  peakHourData = std::move(figures.peakHourData);
  weekOverWeekData = std::move(figures.weekOverWeekData);
  peakDayOfWeek = std::move(figures.peakDayOfWeek);
  cachedVelocity = figures.cachedVelocity;
  cachedHourlyBuckets = std::move(figures.cachedHourlyBuckets);
}

void DayStore::scheduleMidnightReset() {
  midnightTimer_.cancel();
  const TimePoint now = scheduler_.now();
  const auto tomorrow = calendar_.addingDays(1, calendar_.startOfDay(now));
  if (!tomorrow) return;
  // The day's first moment, not the wall time of today's: after a day whose
  // midnight did not exist, that time would be an hour late.
  const TimePoint next = calendar_.startOfDay(*tomorrow);
  if (next <= now) return;
  midnightTimer_ = scheduler_.schedule(next - now, lifetime_.guard([this] { midnightTick(); }));
}

void DayStore::midnightTick() {
  if (!catchUpWithClock()) scheduleMidnightReset();  // early, or the clock was set back
}

bool DayStore::catchUpWithClock() {
  const TimePoint today = calendar_.startOfDay(scheduler_.now());
  if (today <= lastResetDate_) return false;
  lastResetDate_ = today;
  clearLedger();
  // Nothing is stored for a new day, unless this day was reached before and
  // the clock then set back; what it holds is the day's.
  loadToday();
  scheduleMidnightReset();
  refreshHistoryNow();
  return true;
}

}  // namespace noeda
