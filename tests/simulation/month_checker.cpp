#include "simulation/month_checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <set>
#include <sstream>
#include <utility>

#include "model/session_json.h"
#include "store/day_keys.h"
#include "store/figure_printers.h"
#include "store/load_metrics.h"
#include "support/silent_notification_center.h"

namespace noeda::test {
namespace {

std::string describe(const ActivitySession& session, const Calendar& calendar) {
  const DateFormatter local(calendar, "yyyy-MM-dd HH:mm:ss zzz");
  std::ostringstream out;
  out << session.id.string() << " " << session.appBundleID << " " << rawValue(session.tokenType)
      << " [" << local.string(session.startTime) << " .. " << local.string(session.endTime)
      << "] raw " << session.rawTokens;
  return out.str();
}

// Where two lists of sessions first differ, readably.
std::string difference(const std::vector<ActivitySession>& expected,
                       const std::vector<ActivitySession>& actual, const Calendar& calendar) {
  std::ostringstream out;
  out << expected.size() << " sessions expected, " << actual.size() << " found";
  const std::size_t common = std::min(expected.size(), actual.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (expected[i] == actual[i]) continue;
    out << "; first difference at " << i << ": expected " << describe(expected[i], calendar)
        << ", found " << describe(actual[i], calendar);
    return out.str();
  }
  if (expected.size() > common) out << "; first missing " << describe(expected[common], calendar);
  if (actual.size() > common) out << "; first extra " << describe(actual[common], calendar);
  return out.str();
}

TokensByType sumsByType(const std::vector<ActivitySession>& sessions, std::int64_t& gross) {
  TokensByType byType;
  gross = 0;
  for (const ActivitySession& session : sessions) {
    gross += session.weightedTokens();
    byType[session.tokenType] += session.weightedTokens();
  }
  return byType;
}

HistoryFigures shownFigures(const DayStore& store) {
  HistoryFigures figures;
  figures.historicalDays = store.historicalDays;
  figures.extendedHistory = store.extendedHistory;
  figures.weeklyData = store.weeklyData;
  figures.peakHourData = store.peakHourData;
  figures.weekOverWeekData = store.weekOverWeekData;
  figures.peakDayOfWeek = store.peakDayOfWeek;
  figures.cachedVelocity = store.cachedVelocity;
  figures.cachedHourlyBuckets = store.cachedHourlyBuckets;
  return figures;
}

}  // namespace

MonthChecker::MonthChecker(SimulatedProgram& program, std::filesystem::path file)
    : program_(program), file_(std::move(file)), dayKey_(DateFormatter::dayKey(program.calendar)) {
  const HeapMeter::Scope quiet(false);
  const Calendar& calendar = program_.calendar;
  ledgerDay_ = calendar.startOfDay(program_.scheduler.now());
  days_ = {calendar.startOfDay(*calendar.addingDays(-1, ledgerDay_)), ledgerDay_,
           calendar.startOfDay(*calendar.addingDays(1, ledgerDay_))};

  DayStore& store = program_.store;
  subscriptions_.push_back(store.sessions.subscribe([this](const auto& list) {
    const HeapMeter::Scope quiet(false);
    ledgerChangedAt_ = program_.scheduler.now();
    noteLedger(list);
  }));
  subscriptions_.push_back(store.totalWeighted.subscribe(
      [this](const auto&) { ledgerChangedAt_ = program_.scheduler.now(); }));
  subscriptions_.push_back(program_.defaults.observeChanges([this](std::string_view key) {
    const HeapMeter::Scope quiet(false);
    written_.emplace(key);
  }));
  // The last figure a computation publishes.
  subscriptions_.push_back(store.cachedHourlyBuckets.subscribe(
      [this](const auto&) { publishedAt_ = program_.scheduler.now(); }));
  noteLedger(store.sessions);
}

MonthChecker::~MonthChecker() {
  const HeapMeter::Scope quiet(false);
  subscriptions_.clear();
  reader_.reset();
}

std::string MonthChecker::sessionsKey(TimePoint day) const {
  return noeda::sessionsKey(dayKey_, day);
}

std::string MonthChecker::recoveryKey(TimePoint day) const {
  return noeda::recoveryKey(dayKey_, day);
}

// The store never goes back a day: its day is the latest the clock reached.
void MonthChecker::noteClock(TimePoint now) {
  const Calendar& calendar = program_.calendar;
  ledgerDay_ = std::max(ledgerDay_, calendar.startOfDay(now));
  while (days_.back() <= ledgerDay_) {
    days_.push_back(calendar.startOfDay(*calendar.addingDays(1, days_.back())));
  }
}

// Sessions are only ever appended to the ledger between clearings, so only
// the tail after the last one seen is new.
void MonthChecker::noteLedger(const std::vector<ActivitySession>& list) {
  noteClock(program_.scheduler.now());
  const bool appended =
      ledgerSeen_ <= list.size() && (ledgerSeen_ == 0 || list[ledgerSeen_ - 1].id == ledgerLast_);
  for (std::size_t i = appended ? ledgerSeen_ : 0; i < list.size(); ++i) {
    const ActivitySession& session = list[i];
    if (appended_.contains(session.id)) continue;
    appended_.emplace(session.id,
                      Appended{session, sessionsKey(ledgerDay_), program_.scheduler.now()});
    arrivals_.push_back(session.id);
  }
  ledgerSeen_ = list.size();
  ledgerLast_ = list.empty() ? std::nullopt : std::optional(list.back().id);
}

bool MonthChecker::check() {
  const HeapMeter::Scope quiet(false);
  ++tally_.checks;
  noteClock(program_.scheduler.now());
  // On a thread of its own: the JSON parser each thread keeps would
  // otherwise hold what the checks read as if the program held it.
  failure_.str({});
  const bool held = std::async(std::launch::async, [this] {
                      if (!reader_ || readerDay_ != ledgerDay_) reopen();
                      return readStorage() && checkArrivals() && checkLedger() &&
                             checkFreshStart() && checkHistory();
                    }).get();
  if (!held) {
    ADD_FAILURE() << failure_.str();
    return false;
  }
  if (!sampledDay_ || *sampledDay_ < ledgerDay_) {
    sampledDay_ = ledgerDay_;
    heapSamples_.push_back({dayKey_.string(ledgerDay_), HeapMeter::bytesInUse()});
  }
  return true;
}

void MonthChecker::reopen() {
  reader_.reset();
  reader_ = std::make_unique<SqliteDefaultsStore>(file_);
  readerDay_ = ledgerDay_;
  analytics_ = std::make_unique<HistoryAnalytics>(copy_, program_.calendar);
  for (const TimePoint day : days_) {
    written_.insert(sessionsKey(day));
    written_.insert(recoveryKey(day));
  }
}

bool MonthChecker::readStorage() {
  // The ledger's day always: a write the program did not announce shows.
  written_.insert(sessionsKey(ledgerDay_));
  written_.insert(recoveryKey(ledgerDay_));
  for (const TimePoint day : days_) {
    if (!readDay(day)) return false;
  }
  written_.clear();
  return true;
}

bool MonthChecker::readDay(TimePoint day) {
  const std::string recovery = recoveryKey(day);
  if (written_.contains(recovery)) {
    if (reader_->hasKey(recovery)) {
      copy_.setInteger(reader_->integerForKey(recovery), recovery);
    } else if (copy_.hasKey(recovery)) {
      copy_.removeObjectForKey(recovery);
    }
  }
  const std::string key = sessionsKey(day);
  if (!written_.contains(key)) return true;
  auto bytes = reader_->dataForKey(key);
  StoredDay& known = stored_[key];
  if (bytes == known.bytes) return true;

  std::vector<ActivitySession> sessions;
  if (bytes) {
    auto decoded = decodeSessions(*bytes);
    if (!decoded) {
      fail() << key << " holds bytes that do not decode";
      return false;
    }
    sessions = std::move(*decoded);
  }
  std::set<Uuid> ids;
  for (const ActivitySession& session : sessions) {
    if (!ids.insert(session.id).second) {
      fail() << "counted twice in " << key << ": " << describe(session, program_.calendar);
      return false;
    }
  }
  for (const ActivitySession& session : known.sessions) {
    if (!ids.contains(session.id)) {
      fail() << "a stored session vanished from " << key << ": "
             << describe(session, program_.calendar);
      return false;
    }
    storedKey_.erase(session.id);
  }
  for (const ActivitySession& session : sessions) {
    const auto [where, added] = storedKey_.emplace(session.id, key);
    if (!added) {
      fail() << "stored under two days, " << where->second << " and " << key << ": "
             << describe(session, program_.calendar);
      return false;
    }
    const auto arrived = appended_.find(session.id);
    if (arrived == appended_.end() || arrived->second.session != session) {
      fail() << "stored in " << key
             << " but never handed to the store as such: " << describe(session, program_.calendar);
      return false;
    }
  }
  if (bytes) {
    copy_.setData(*bytes, key);
  } else {
    copy_.removeObjectForKey(key);
  }
  known = StoredDay{std::move(bytes), std::move(sessions)};
  return true;
}

bool MonthChecker::checkArrivals() {
  for (const Uuid& id : arrivals_) {
    const Appended& arrival = appended_.at(id);
    const auto stored = storedKey_.find(id);
    if (stored == storedKey_.end()) {
      fail() << "handed to the store and not stored (expected under " << arrival.key
             << "): " << describe(arrival.session, program_.calendar);
      return false;
    }
    if (stored->second != arrival.key) {
      fail() << "on the wrong day: stored under " << stored->second << ", arrived on "
             << arrival.key << ": " << describe(arrival.session, program_.calendar);
      return false;
    }
    if (arrival.session.rawTokens < 1 || arrival.session.endTime != arrival.at) {
      fail() << "not a hand-over of the moment it arrived: "
             << describe(arrival.session, program_.calendar);
      return false;
    }
  }
  arrivals_.clear();
  return true;
}

bool MonthChecker::checkLedger() {
  const DayStore& store = program_.store;
  const std::string key = sessionsKey(ledgerDay_);
  const std::vector<ActivitySession>& live = store.sessions;
  const std::vector<ActivitySession>& kept = stored_.at(key).sessions;
  if (live != kept) {
    fail() << "the ledger is not what " << key
           << " holds: " << difference(kept, live, program_.calendar);
    return false;
  }
  std::int64_t gross = 0;
  const TokensByType byType = sumsByType(live, gross);
  const std::int64_t recovered = copy_.integerForKey(recoveryKey(ledgerDay_));
  if (recovered < 0 || recovered > gross) {
    fail() << "recovery " << recovered << " stored for a day that earned " << gross;
    return false;
  }
  if (store.totalWeighted.get() != gross - recovered || store.tokensByType.get() != byType) {
    fail() << "today's total " << store.totalWeighted.get() << " is not the sessions' " << gross
           << " less the recovery " << recovered;
    return false;
  }
  return true;
}

// A start reads the clock's day; on a clock set back to the day before that
// is another day than the running program's, by design.
bool MonthChecker::checkFreshStart() {
  const Calendar& calendar = program_.calendar;
  const TimePoint now = program_.scheduler.now();
  if (calendar.startOfDay(now) != ledgerDay_) return true;

  // What a start reads: the day, its recovery, and the days before it that
  // sessions of the day name as their end's.
  InMemoryDefaultsStore start;
  const auto copyKey = [&](const std::string& key) {
    if (const auto bytes = copy_.dataForKey(key)) start.setData(*bytes, key);
  };
  copyKey(sessionsKey(ledgerDay_));
  const std::string recovery = recoveryKey(ledgerDay_);
  if (copy_.hasKey(recovery)) start.setInteger(copy_.integerForKey(recovery), recovery);
  for (const ActivitySession& session : program_.store.sessions.get()) {
    if (session.endTime < ledgerDay_) copyKey(sessionsKey(session.endTime));
  }
  // Loading is done when the store is made; its first history computation
  // waits on the scheduler, which never runs it: the history is checked on
  // its own, from every stored day.
  ManualScheduler scheduler(now);
  SilentNotificationCenter center;
  NotificationManager notifications(center, start, scheduler, calendar);
  DayStore fresh(scheduler, start, calendar, notifications);

  const DayStore& store = program_.store;
  ++tally_.restartsCompared;
  if (fresh.sessions.get() != store.sessions.get()) {
    fail() << "a start now would load another day: "
           << difference(store.sessions, fresh.sessions, calendar);
    return false;
  }
  if (fresh.totalWeighted.get() != store.totalWeighted.get()) {
    fail() << "a start now would show " << fresh.totalWeighted.get() << " tokens, not "
           << store.totalWeighted.get();
    return false;
  }
  return true;
}

// On the manual scheduler a computation publishes at the moment it takes its
// snapshot. One published at the moment of the latest change may or may not
// have seen it, so only a later one counts.
bool MonthChecker::historyIsCurrent() const {
  return publishedAt_ && (!ledgerChangedAt_ || *ledgerChangedAt_ < *publishedAt_) &&
         program_.store.historyIsCurrent();
}

bool MonthChecker::checkHistory() {
  if (!historyIsCurrent()) return true;
  ++tally_.historyCompared;
  const DayStore& store = program_.store;
  const HistoryFigures expected =
      analytics_->compute(*publishedAt_, store.totalWeighted, store.sessions);
  const HistoryFigures shown = shownFigures(store);
  if (expected != shown) {
    fail() << "the history shown is not the one storage gives\n  shown:    "
           << ::testing::PrintToString(shown)
           << "\n  expected: " << ::testing::PrintToString(expected);
    return false;
  }
  return true;
}

MonthChecker::Tally MonthChecker::tally() const {
  Tally tally = tally_;
  tally.sessions = storedKey_.size();
  for (const auto& [key, day] : stored_) {
    if (day.sessions.empty()) continue;
    ++tally.days;
    const std::size_t size = day.bytes ? day.bytes->size() : 0;
    if (size > tally.largestDayBytes) {
      tally.largestDayBytes = size;
      tally.largestDay = key.substr(sessionsKeyPrefix.size());
    }
  }
  return tally;
}

}  // namespace noeda::test
