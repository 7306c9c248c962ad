#include "store/day_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "day_store_harness.h"
#include "model/app_preferences.h"
#include "model/session_json.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "support/temporary_folder.h"

namespace noeda::test {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

TEST(DayStoreTest, FreshInstallationStartsEmptyAndPublishesOnlyToday) {
  Harness h("UTC", 2026, 12, 18, 10);
  DayStore& store = h.start();
  EXPECT_TRUE(store.sessions.get().empty());
  EXPECT_EQ(store.totalWeighted.get(), 0);
  EXPECT_EQ(*h.historyRuns, 0);  // the first computation publishes later

  h.scheduler.runUntilIdle();
  EXPECT_EQ(*h.historyRuns, 1);
  ASSERT_EQ(store.extendedHistory.get().size(), 1u);
  EXPECT_EQ(store.extendedHistory.get()[0].label, "Today");
  EXPECT_EQ(store.extendedHistory.get()[0].tokens, 0);
  EXPECT_EQ(store.historicalDays.get(), store.extendedHistory.get());
  EXPECT_EQ(store.weeklyData.get().size(), 1u);
  EXPECT_FALSE(store.peakHourData.get());
  EXPECT_FALSE(store.weekOverWeekData.get());
  EXPECT_FALSE(store.peakDayOfWeek.get());
  EXPECT_EQ(store.cachedHourlyBuckets.get().size(), 8u);
}

TEST(DayStoreTest, AdditionsAppendWithoutMergingAndPersistUnderToday) {
  Harness h("Europe/Berlin", 2026, 12, 18, 10);
  DayStore& store = h.start();
  const TimePoint now = h.scheduler.now();
  store.addSession(makeSession(TokenType::reasoning, 100, now));  // 300
  store.addSession(makeSession(TokenType::reasoning, 100, now));  // the same app again
  store.addSessions({makeSession(TokenType::ai, 10, now), makeSession(TokenType::input, 7, now)});
  EXPECT_TRUE(store.sessions.get().empty());  // queued, not yet run
  h.scheduler.runUntilIdle();

  ASSERT_EQ(store.sessions.get().size(), 4u);
  EXPECT_EQ(store.totalWeighted.get(), 300 + 300 + 25 + 7);
  const TokensByType expected{
      {TokenType::reasoning, 600}, {TokenType::ai, 25}, {TokenType::input, 7}};
  EXPECT_EQ(store.tokensByType.get(), expected);
  EXPECT_EQ(h.stored(now), store.sessions.get());
}

TEST(DayStoreTest, EmptyAdditionWritesAndSchedulesNothing) {
  Harness h("UTC", 2026, 12, 18, 10);
  DayStore& store = h.start();
  h.scheduler.runUntilIdle();
  int writes = 0;
  const Subscription watch = h.defaults.observeChanges([&](std::string_view) { ++writes; });
  int totals = 0;
  const Subscription watchTotal = store.totalWeighted.subscribe([&](auto) { ++totals; });

  store.addSessions({});
  h.scheduler.advance(seconds{5});
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(totals, 0);
  EXPECT_EQ(*h.historyRuns, 1);  // only the start-up computation
}

TEST(DayStoreTest, TenQuickAdditionsGiveOneComputationASecondAfterTheLast) {
  Harness h("UTC", 2026, 12, 18, 10);
  h.defaults.setBool(true, AppPreferences::proEndOfDayEnabled);
  DayStore& store = h.start();
  h.scheduler.runUntilIdle();
  ASSERT_EQ(*h.historyRuns, 1);

  for (int i = 0; i < 10; ++i) {
    store.addSession(makeSession(TokenType::input, 100, h.scheduler.now()));
    h.scheduler.advance(std::chrono::milliseconds{50});
  }
  // The last addition ran at 0.45 s; its computation is due at 1.45 s.
  h.scheduler.advance(std::chrono::milliseconds{940});
  EXPECT_EQ(*h.historyRuns, 1);
  h.scheduler.advance(std::chrono::milliseconds{20});
  EXPECT_EQ(*h.historyRuns, 2);
  EXPECT_EQ(store.extendedHistory.get()[0].tokens, 1000);  // the figures of the last moment
  EXPECT_EQ(store.cachedVelocity.get(), 1000);
  h.scheduler.advance(seconds{10});
  EXPECT_EQ(*h.historyRuns, 2);

  // Every computation also reschedules the digest, with its snapshot's total.
  const auto requests = h.center.added();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().title, "Today: 1.0k tokens");
}

TEST(DayStoreTest, RecoveryIsCappedByWhatTheDayEarned) {
  Harness h("UTC", 2026, 12, 18, 10);
  DayStore& store = h.start();
  const std::string key = h.recoveryKey(h.scheduler.now());
  store.addSession(makeSession(TokenType::input, 1000, h.scheduler.now()));

  struct Step {
    std::int64_t recover;  // 0: add a session of 200 instead
    std::int64_t total;
    std::int64_t stored;
  };
  for (const Step step : {Step{300, 700, 300}, Step{5000, 0, 1000}, Step{0, 200, 1000}}) {
    if (step.recover > 0) {
      store.recoverTokens(step.recover);
    } else {
      store.addSession(makeSession(TokenType::input, 200, h.scheduler.now()));
    }
    h.scheduler.runUntilIdle();
    EXPECT_EQ(store.totalWeighted.get(), step.total) << step.recover;
    EXPECT_EQ(h.defaults.integerForKey(key), step.stored) << step.recover;
  }
  // The saturated sum does not wrap round.
  store.recoverTokens(std::numeric_limits<std::int64_t>::max());
  h.scheduler.runUntilIdle();
  EXPECT_EQ(store.totalWeighted.get(), 0);
  EXPECT_EQ(h.defaults.integerForKey(key), 1200);
}

TEST(DayStoreTest, RestartOnTheSameDayReadsSessionsAndRecoveryBack) {
  Harness h("America/New_York", 2026, 12, 18, 10);
  h.start().addSession(makeSession(TokenType::output, 500, h.scheduler.now()));  // 1000
  h.store->recoverTokens(300);
  h.scheduler.runUntilIdle();

  h.scheduler.advance(hours{2});
  DayStore& again = h.restart();
  EXPECT_EQ(again.sessions.get().size(), 1u);
  EXPECT_EQ(again.totalWeighted.get(), 700);
  EXPECT_EQ(again.tokensByType.get().at(TokenType::output), 1000);
  again.recoverTokens(1000);  // the cap counts the recovery read back
  h.scheduler.runUntilIdle();
  EXPECT_EQ(h.defaults.integerForKey(h.recoveryKey(h.scheduler.now())), 1000);
}

// Sessions that began before midnight and were handed over after it are
// the day's; so is one handed over while the clock was set back to the day
// before. What an older version wrote just after midnight, the previous
// day's ledger again under the new day, is left to the day it is stored on.
TEST(DayStoreTest, TodaysKeyLoadsTheDaysSessionsWithoutCopiesOfYesterday) {
  Harness h("Europe/Berlin", 2026, 12, 18, 10);
  const TimePoint now = h.scheduler.now();
  const TimePoint midnight = h.calendar.startOfDay(now);
  const ActivitySession yesterdays = makeSession(TokenType::ai, 100, midnight - minutes{30});
  ActivitySession acrossMidnight = makeSession(TokenType::reasoning, 10, midnight - minutes{20});
  acrossMidnight.endTime = midnight + minutes{10};
  ActivitySession clockSetBack = makeSession(TokenType::output, 5, midnight - minutes{40});
  const ActivitySession morning = makeSession(TokenType::input, 40, now - hours{1});
  h.defaults.setData(encodeSessions({yesterdays}), h.sessionsKey(midnight - minutes{1}));
  h.defaults.setData(encodeSessions({yesterdays, acrossMidnight, clockSetBack, morning}),
                     h.sessionsKey(now));

  DayStore& store = h.start();
  const std::vector<ActivitySession> expected{acrossMidnight, clockSetBack, morning};
  EXPECT_EQ(store.sessions.get(), expected);
  EXPECT_EQ(store.totalWeighted.get(), 30 + 10 + 40);
  EXPECT_FALSE(store.tokensByType.get().contains(TokenType::ai));
}

// An addition that runs after midnight but before the timer rolls the day
// over first: it goes to the new day alone, and the old day keeps its own.
TEST(DayStoreTest, AdditionAfterMidnightBeforeTheTimerStartsTheNewDay) {
  Harness h("UTC", 2026, 12, 18, 23, 59);
  DayStore& store = h.start();
  const TimePoint yesterday = h.scheduler.now();
  store.addSession(makeSession(TokenType::input, 10, yesterday));
  store.recoverTokens(4);
  h.scheduler.runUntilIdle();
  h.scheduler.moveWallClock(minutes{2});  // the timer has not fired yet
  const TimePoint today = h.scheduler.now();
  ActivitySession late = makeSession(TokenType::input, 20, yesterday);
  late.endTime = today;
  store.addSession(late);
  store.recoverTokens(5);
  h.scheduler.runUntilIdle();
  EXPECT_EQ(store.sessions.get(), std::vector{late});
  EXPECT_EQ(store.totalWeighted.get(), 15);
  EXPECT_EQ(h.stored(yesterday).size(), 1u);
  EXPECT_EQ(h.defaults.integerForKey(h.recoveryKey(yesterday)), 4);
  EXPECT_EQ(h.stored(today), std::vector{late});
  EXPECT_EQ(h.defaults.integerForKey(h.recoveryKey(today)), 5);

  DayStore& again = h.restart();
  EXPECT_EQ(again.sessions.get(), std::vector{late});
  EXPECT_EQ(again.totalWeighted.get(), 15);
}

// A clock set back past midnight leaves the store on the later day, and its
// writes with it: the day before keeps what it had.
TEST(DayStoreTest, ClockSetBackPastMidnightWritesTheLaterDay) {
  Harness h("America/New_York", 2026, 12, 18, 23, 50);
  DayStore& store = h.start();
  const TimePoint yesterday = h.scheduler.now();
  store.addSession(makeSession(TokenType::input, 10, yesterday));
  store.recoverTokens(3);
  h.scheduler.advance(minutes{20});  // 00:10, rolled over
  const TimePoint today = h.scheduler.now();
  store.addSession(makeSession(TokenType::input, 30, today));
  h.scheduler.runUntilIdle();

  h.scheduler.moveWallClock(-hours{1});  // 23:10 the day before
  store.handleWake();
  store.addSession(makeSession(TokenType::input, 40, h.scheduler.now()));
  store.recoverTokens(20);
  h.scheduler.runUntilIdle();
  EXPECT_EQ(store.sessions.get().size(), 2u);
  EXPECT_EQ(store.totalWeighted.get(), 50);
  EXPECT_EQ(h.stored(yesterday).size(), 1u);
  EXPECT_EQ(h.defaults.integerForKey(h.recoveryKey(yesterday)), 3);
  EXPECT_EQ(h.stored(today), store.sessions.get());
  EXPECT_EQ(h.defaults.integerForKey(h.recoveryKey(today)), 20);

  // Started again while the clock is behind, the program is on the day
  // before; at its second midnight it finds the later day as it was left.
  DayStore& again = h.restart();
  EXPECT_EQ(again.sessions.get().size(), 1u);
  h.scheduler.advance(minutes{51});
  EXPECT_EQ(again.sessions.get(), h.stored(today));
  EXPECT_EQ(again.totalWeighted.get(), 50);
  again.addSession(makeSession(TokenType::input, 1, h.scheduler.now()));
  h.scheduler.runUntilIdle();
  EXPECT_EQ(h.stored(today).size(), 3u);
}

TEST(DayStoreTest, UnreadableTodayStartsEmptyAndIsKeptAsideBeforeTheOverwrite) {
  Harness h("UTC", 2026, 12, 18, 10);
  const TimePoint now = h.scheduler.now();
  const std::string key = h.sessionsKey(now);
  const std::string corrupt = "[{\"id\":\"not a session\"";
  h.defaults.setData(corrupt, key);

  DayStore& store = h.start();
  h.scheduler.runUntilIdle();
  EXPECT_TRUE(store.sessions.get().empty());
  EXPECT_EQ(h.defaults.dataForKey(key), corrupt);  // untouched until a write
  EXPECT_FALSE(h.defaults.hasKey(key + ".unreadable"));

  store.addSession(makeSession(TokenType::input, 5, now));
  store.addSession(makeSession(TokenType::input, 6, now));
  h.scheduler.runUntilIdle();
  EXPECT_EQ(h.stored(now).size(), 2u);
  EXPECT_EQ(h.defaults.dataForKey(key + ".unreadable"), corrupt);

  // Other bytes found unreadable later on the same day do not replace them.
  h.defaults.setData("garbage", key);
  h.restart().addSession(makeSession(TokenType::input, 7, now));
  h.scheduler.runUntilIdle();
  EXPECT_EQ(h.defaults.dataForKey(key + ".unreadable"), corrupt);
  EXPECT_EQ(h.defaults.dataForKey(key + ".unreadable.2"), "garbage");
}

TEST(DayStoreTest, ThresholdIsCheckedAfterAdditionsOnly) {
  Harness h("UTC", 2026, 12, 18, 10);
  h.defaults.setBool(true, AppPreferences::proAlertEnabled);  // 80 % of 25,000
  DayStore& store = h.start();
  store.addSession(makeSession(TokenType::input, 25000, h.scheduler.now()));
  store.recoverTokens(10000);
  h.scheduler.runUntilIdle();
  ASSERT_EQ(h.center.added().size(), 1u);
  EXPECT_EQ(h.center.added()[0].identifier, "threshold");

  // The check sees the net total: 14,999 + 4,000 stays under 20,000.
  h.defaults.removeObjectForKey(AppPreferences::notifThresholdFiredDate);
  store.recoverTokens(1);
  h.scheduler.runUntilIdle();
  EXPECT_EQ(h.center.added().size(), 1u);
  store.addSession(makeSession(TokenType::input, 4000, h.scheduler.now()));
  h.scheduler.runUntilIdle();
  EXPECT_EQ(h.center.added().size(), 1u);
  store.addSessions({makeSession(TokenType::input, 1001, h.scheduler.now())});
  h.scheduler.runUntilIdle();
  EXPECT_EQ(h.center.added().size(), 2u);
}

TEST(DayStoreTest, MidnightRollsTheDayOverWithoutWriting) {
  Harness h("Europe/Berlin", 2026, 12, 18, 23, 30);
  DayStore& store = h.start();
  store.addSession(makeSession(TokenType::input, 50, h.scheduler.now()));
  store.recoverTokens(10);
  h.scheduler.advance(seconds{2});
  const int runs = *h.historyRuns;
  const TimePoint yesterday = h.scheduler.now();
  int writes = 0;
  const Subscription watch = h.defaults.observeChanges([&](std::string_view) { ++writes; });

  h.scheduler.advance(minutes{29});
  EXPECT_EQ(store.totalWeighted.get(), 40);
  h.scheduler.advance(minutes{2});
  EXPECT_TRUE(store.sessions.get().empty());
  EXPECT_EQ(store.totalWeighted.get(), 0);
  EXPECT_TRUE(store.tokensByType.get().empty());
  EXPECT_EQ(*h.historyRuns, runs + 1);
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(h.stored(yesterday).size(), 1u);

  // Recovery starts again from zero on the new day.
  store.addSession(makeSession(TokenType::input, 30, h.scheduler.now()));
  store.recoverTokens(100);
  h.scheduler.runUntilIdle();
  EXPECT_EQ(h.defaults.integerForKey(h.recoveryKey(h.scheduler.now())), 30);
}

// An addition just before midnight arms a computation that runs just after
// the rollover: it must show, and schedule the digest with, the new day.
TEST(DayStoreTest, ComputationArmedBeforeMidnightUsesTheNewDay) {
  Harness h("UTC", 2026, 12, 18, 23, 59);
  h.defaults.setBool(true, AppPreferences::proEndOfDayEnabled);
  DayStore& store = h.start();
  h.scheduler.advance(std::chrono::milliseconds{59'500});
  store.addSession(makeSession(TokenType::input, 1000, h.scheduler.now()));
  h.scheduler.runUntilIdle();

  h.scheduler.advance(seconds{2});  // midnight, then the debounced run
  EXPECT_EQ(store.extendedHistory.get()[0].tokens, 0);
  EXPECT_EQ(store.extendedHistory.get()[1].tokens, 1000);
  const auto requests = h.center.added();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().title, "Today: 0 tokens");
}

// The sleep from 23:00 to 08:00: the late timer or the wake handler, whichever
// runs first, rolls over; the other finds the day unchanged.
TEST(DayStoreTest, SleepPastMidnightRollsOverOnceInEitherOrder) {
  for (const bool timerFirst : {false, true}) {
    SCOPED_TRACE(timerFirst ? "timer first" : "wake first");
    Harness h("America/New_York", 2026, 12, 17, 23);
    DayStore& store = h.start();
    store.addSession(makeSession(TokenType::ai, 100, h.scheduler.now()));
    h.scheduler.runUntilIdle();
    int clears = 0;
    const Subscription watch = store.sessions.subscribe([&](const auto& list) {
      if (list.empty()) ++clears;
    });

    h.scheduler.moveWallClock(hours{9});  // 08:00; the timer still waits an hour
    if (timerFirst) {
      h.scheduler.advance(hours{1});
      EXPECT_EQ(clears, 1);
    }
    // A producer hands over work before the wake handler runs.
    const ActivitySession morning = makeSession(TokenType::input, 40, h.scheduler.now());
    store.addSession(morning);
    store.handleWake();
    h.scheduler.runUntilIdle();
    EXPECT_EQ(clears, 1);
    // The wake handler reloaded today's key without yesterday's session.
    ASSERT_EQ(store.sessions.get().size(), 1u);
    EXPECT_EQ(store.sessions.get()[0], morning);
    EXPECT_EQ(store.totalWeighted.get(), 40);

    // The timer is armed for the real next midnight.
    const TimePoint nextMidnight =
        *h.calendar.addingDays(1, h.calendar.startOfDay(h.scheduler.now()));
    h.scheduler.advance(nextMidnight - h.scheduler.now() - seconds{1});
    EXPECT_EQ(store.sessions.get().size(), 1u);
    h.scheduler.advance(seconds{2});
    EXPECT_TRUE(store.sessions.get().empty());
    EXPECT_EQ(clears, 2);
  }
}

TEST(DayStoreTest, WakeOnTheSameDayKeepsTheDayAndRearmsMidnight) {
  Harness h("UTC", 2026, 12, 18, 20);
  DayStore& store = h.start();
  store.addSession(makeSession(TokenType::input, 40, h.scheduler.now()));
  h.scheduler.runUntilIdle();
  const int runs = *h.historyRuns;

  h.scheduler.moveWallClock(hours{3});  // asleep until 23:00
  store.handleWake();
  h.scheduler.runUntilIdle();
  EXPECT_EQ(store.sessions.get().size(), 1u);
  EXPECT_EQ(*h.historyRuns, runs);
  // Midnight comes one hour later, not four.
  h.scheduler.advance(minutes{59});
  EXPECT_EQ(store.sessions.get().size(), 1u);
  h.scheduler.advance(minutes{2});
  EXPECT_TRUE(store.sessions.get().empty());
}

TEST(DayStoreTest, ClockSetBackNeverMovesTheDayBack) {
  Harness h("UTC", 2026, 12, 18, 23, 59);
  DayStore& store = h.start();
  h.scheduler.advance(minutes{2});  // rolled over at midnight
  store.addSession(makeSession(TokenType::input, 40, h.scheduler.now()));
  h.scheduler.runUntilIdle();
  h.scheduler.moveWallClock(-minutes{5});
  store.handleWake();
  h.scheduler.runUntilIdle();
  EXPECT_EQ(store.sessions.get().size(), 1u);
  // The re-armed timer fires at the old day's midnight and finds nothing new.
  h.scheduler.advance(minutes{4});
  EXPECT_EQ(store.sessions.get().size(), 1u);
}

// The days on which daylight saving starts and ends are 23 and 25 hours
// long; the timer still fires at each real midnight.
TEST(DayStoreTest, MidnightTimerFollowsDaylightSavingDays) {
  struct Case {
    unsigned month;
    unsigned day;
    int hoursLong;
  };
  for (const Case c : {Case{3, 8, 23}, Case{11, 1, 25}}) {
    SCOPED_TRACE(c.hoursLong);
    Harness h("America/New_York", 2026, c.month, c.day - 1, 22);
    DayStore& store = h.start();
    h.scheduler.advance(hours{2} + seconds{1});
    const TimePoint dayStart = h.calendar.startOfDay(h.scheduler.now());
    EXPECT_EQ(h.dayKey(dayStart), "2026-" + std::string(c.month < 10 ? "0" : "") +
                                      std::to_string(c.month) + "-0" + std::to_string(c.day));
    store.addSession(makeSession(TokenType::input, 40, h.scheduler.now()));
    h.scheduler.runUntilIdle();

    h.scheduler.advance(hours{c.hoursLong} - seconds{2});
    EXPECT_EQ(store.sessions.get().size(), 1u);
    h.scheduler.advance(seconds{2});
    EXPECT_TRUE(store.sessions.get().empty());
    EXPECT_EQ(h.scheduler.now() - seconds{1}, localTime(h.calendar, 2026, c.month, c.day + 1, 0));
  }
}

// Where midnight itself is skipped, the day starts at 01:00; the day after
// still starts at 00:00, and the timer must not keep the 01:00.
TEST(DayStoreTest, MidnightTimerAfterADayWithoutMidnight) {
  Harness h("America/Havana", 2026, 3, 7, 23);
  DayStore& store = h.start();
  h.scheduler.advance(hours{1} + seconds{1});  // 01:00:01 on the 8th
  EXPECT_EQ(h.dayKey(h.scheduler.now()), "2026-03-08");
  store.addSession(makeSession(TokenType::input, 40, h.scheduler.now()));
  h.scheduler.runUntilIdle();

  h.scheduler.advance(hours{23} - seconds{2});  // 23:59:59
  EXPECT_EQ(store.sessions.get().size(), 1u);
  h.scheduler.advance(seconds{2});
  EXPECT_TRUE(store.sessions.get().empty());
  EXPECT_EQ(h.scheduler.now() - seconds{1}, localTime(h.calendar, 2026, 3, 9, 0));
}

TEST(DayStoreTest, ResetForDebugEmptiesTodayAndStoresAnEmptyList) {
  Harness h("UTC", 2026, 12, 18, 10);
  DayStore& store = h.start();
  const TimePoint now = h.scheduler.now();
  store.addSession(makeSession(TokenType::input, 1000, now));
  store.recoverTokens(100);
  h.scheduler.runUntilIdle();
  const int runs = *h.historyRuns;

  store.resetForDebug();
  h.scheduler.runUntilIdle();
  EXPECT_TRUE(store.sessions.get().empty());
  EXPECT_EQ(store.totalWeighted.get(), 0);
  EXPECT_FALSE(h.defaults.hasKey(h.recoveryKey(now)));
  EXPECT_EQ(h.defaults.dataForKey(h.sessionsKey(now)), "[]");
  EXPECT_EQ(*h.historyRuns, runs + 1);
  // Recovery starts again from zero.
  store.addSession(makeSession(TokenType::input, 100, now));
  store.recoverTokens(50);
  h.scheduler.runUntilIdle();
  EXPECT_EQ(store.totalWeighted.get(), 50);
}

TEST(DayStoreTest, ProducersOnOtherThreadsKeepTheirOrder) {
  Harness h("UTC", 2026, 12, 18, 10);
  DayStore& store = h.start();
  const TimePoint now = h.scheduler.now();
  std::vector<std::thread> producers;
  for (int p = 0; p < 4; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 1; i <= 50; ++i) {
        store.addSession(makeSession(TokenType::input, p * 1000 + i, now));
      }
    });
  }
  for (auto& producer : producers) producer.join();
  h.scheduler.runUntilIdle();

  ASSERT_EQ(store.sessions.get().size(), 200u);
  std::vector<std::int64_t> last(4, 0);
  for (const ActivitySession& session : store.sessions.get()) {
    const auto p = static_cast<std::size_t>(session.rawTokens / 1000);
    EXPECT_GT(session.rawTokens, last[p]);
    last[p] = session.rawTokens;
  }
  EXPECT_EQ(h.stored(now), store.sessions.get());
}

TEST(DayStoreTest, LoadFiguresComeFromTheLedger) {
  Harness h("UTC", 2026, 12, 18, 14, 30);
  DayStore& store = h.start();
  const TimePoint now = h.scheduler.now();
  store.addSession(makeSession(TokenType::reasoning, 2500, now - minutes{59}));  // 7,500
  store.addSession(makeSession(TokenType::output, 2500, now - minutes{61}));     // 5,000
  h.scheduler.runUntilIdle();
  EXPECT_DOUBLE_EQ(store.contextSaturation(), 0.5);
  EXPECT_NEAR(store.temperature(), (-0.6 * std::log2(0.6) - 0.4 * std::log2(0.4)) / 2, 1e-12);
  EXPECT_EQ(store.velocityLastHour(), 7500);
  const auto buckets = store.hourlyBuckets(2);
  ASSERT_EQ(buckets.size(), 2u);
  EXPECT_EQ(buckets[0].label, "1 PM");
  EXPECT_EQ(buckets[0].tokens, 12500);
  h.defaults.setInteger(10000, AppPreferences::dailyTokenBaseline);
  EXPECT_DOUBLE_EQ(store.contextSaturation(), 1.0);
}

TEST(DayStoreTest, DestroyedStoreIgnoresQueuedWork) {
  Harness h("UTC", 2026, 12, 18, 23, 59);
  h.start().addSession(makeSession(TokenType::input, 40, h.scheduler.now()));
  h.store->handleWake();
  h.store.reset();
  h.scheduler.advance(minutes{5});  // queued additions, computations and the timer
  EXPECT_FALSE(h.defaults.hasKey(h.sessionsKey(h.scheduler.now())));
  EXPECT_EQ(h.scheduler.pendingTimerCount(), 0u);
}

// The same day after the program is started again on the real database.
TEST(DayStoreOnSqliteTest, TheDayAndItsRecoverySurviveAReopenedFile) {
  const TemporaryFolder folder;
  const Calendar calendar("Europe/Berlin", "en_US");
  ManualScheduler scheduler(localTime(calendar, 2026, 12, 18, 10));
  RecordingCenter center;
  std::vector<ActivitySession> added;
  {
    SqliteDefaultsStore defaults(folder.path() / "defaults.sqlite3");
    ASSERT_TRUE(defaults.isPersistent());
    NotificationManager notifications(center, defaults, scheduler, calendar);
    DayStore store(scheduler, defaults, calendar, notifications);
    store.addSession(makeSession(TokenType::reasoning, 300, scheduler.now()));
    store.addSession(makeSession(TokenType::ai, 40, scheduler.now()));
    store.recoverTokens(250);
    scheduler.runUntilIdle();
    added = store.sessions.get();
  }
  scheduler.advance(hours{3});
  {
    SqliteDefaultsStore defaults(folder.path() / "defaults.sqlite3");
    NotificationManager notifications(center, defaults, scheduler, calendar);
    DayStore store(scheduler, defaults, calendar, notifications);
    EXPECT_EQ(store.sessions.get(), added);
    EXPECT_EQ(store.totalWeighted.get(), 900 + 100 - 250);
    scheduler.runUntilIdle();
    EXPECT_EQ(store.extendedHistory.get()[0].tokens, 750);
  }
}

}  // namespace
}  // namespace noeda::test
