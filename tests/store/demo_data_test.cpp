#include "store/demo_data.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "day_store_harness.h"
#include "model/app_preferences.h"
#include "model/session_json.h"
#include "store/base64.h"
#include "store/demo_backup.h"

namespace noeda::test {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

constexpr std::string_view backupKey = "noeda.demo.backup";

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xFF\xFE?", 4), "AP/+Pw=="}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(encodeBase64(bytes), text);
    EXPECT_EQ(decodeBase64(text), bytes) << text;
  }
}

TEST(Base64Test, RejectsAnythingButTheCanonicalForm) {
  for (const std::string_view text : {"Zg=", "Zg", "Zg=a", "Z===", "====", "Zh==", "Zm9=",
                                      "Zm9v!A==", "Zm=v", "Zm9v\nYmFy", "Zm9v Zg=="}) {
    EXPECT_FALSE(decodeBase64(text)) << text;
  }
}

TEST(DemoBackupTest, IsAnObjectOfBase64Members) {
  const DemoBackup backup{{"noeda.recovery.2026-12-13", "300"},
                          {"noeda.sessions.2026-12-13", "[{\"a\":1}]"}};
  const std::string json = encodeDemoBackup(backup);
  EXPECT_EQ(json,
            "{\"noeda.recovery.2026-12-13\":\"MzAw\","
            "\"noeda.sessions.2026-12-13\":\"W3siYSI6MX1d\"}");
  EXPECT_EQ(decodeDemoBackup(json), backup);
  EXPECT_EQ(decodeDemoBackup("{\"k\":\"MzAw\",\"slash\":\"AP\\/+Pw==\"}"),
            (DemoBackup{{"k", "300"}, {"slash", std::string("\0\xFF\xFE?", 4)}}));
  for (const std::string_view bad : {"", "[]", "{\"k\":1}", "{\"k\":\"M\"}", "{\"k\":\"MzAw\""}) {
    EXPECT_FALSE(decodeDemoBackup(bad)) << bad;
  }
  EXPECT_EQ(decodeBackupInteger("1234"), 1234);
  EXPECT_FALSE(decodeBackupInteger("12x"));
  EXPECT_FALSE(decodeBackupInteger("\"12\""));
}

// A user with real days 5 and 20 back, recovery values 300 and 0, and a
// stored today.
struct DemoTest : ::testing::Test {
  DemoTest() {
    userDay5 = encodeSessions(
        {makeSession(TokenType::reasoning, 1000, *h.calendar.settingTime(14, 0, 0, h.daysAgo(5)))});
    userDay20 = encodeSessions({makeSession(TokenType::output, 300, h.daysAgo(20)),
                                makeSession(TokenType::input, 20, h.daysAgo(20))});
    userToday = encodeSessions({makeSession(TokenType::input, 70, h.scheduler.now())});
    h.defaults.setData(userDay5, h.sessionsKey(h.daysAgo(5)));
    h.defaults.setData(userDay20, h.sessionsKey(h.daysAgo(20)));
    h.defaults.setData(userToday, h.sessionsKey(h.scheduler.now()));
    h.defaults.setInteger(300, h.recoveryKey(h.daysAgo(5)));
    h.defaults.setInteger(0, h.recoveryKey(h.daysAgo(3)));
  }

  void expectUserValuesBack() {
    EXPECT_EQ(h.defaults.dataForKey(h.sessionsKey(h.daysAgo(5))), userDay5);
    EXPECT_EQ(h.defaults.dataForKey(h.sessionsKey(h.daysAgo(20))), userDay20);
    EXPECT_EQ(h.defaults.dataForKey(h.sessionsKey(h.scheduler.now())), userToday);
    EXPECT_EQ(h.defaults.integerForKey(h.recoveryKey(h.daysAgo(5))), 300);
    EXPECT_FALSE(h.defaults.hasKey(h.recoveryKey(h.daysAgo(3))));
    for (const int offset : {1, 2, 3, 4, 6, 8, 9, 10, 11, 12, 13}) {
      EXPECT_FALSE(h.defaults.hasKey(h.sessionsKey(h.daysAgo(offset)))) << offset;
    }
    EXPECT_FALSE(h.defaults.hasKey(backupKey));
  }

  Harness h{"America/New_York", 2026, 12, 18, 10};
  std::string userDay5;
  std::string userDay20;
  std::string userToday;
};

TEST_F(DemoTest, LoadShowsTheDemoFigures) {
  h.defaults.setInteger(50, h.recoveryKey(h.scheduler.now()));
  DayStore& store = h.start();
  h.scheduler.runUntilIdle();
  ASSERT_EQ(store.totalWeighted.get(), 20);
  store.loadDemoData();

  // Today's ledger: the hour blocks in order, dated the previous day.
  const auto& sessions = store.sessions.get();
  ASSERT_EQ(sessions.size(), demoHourBlocks.size());
  const TimePoint yesterday = h.daysAgo(1);
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    const HourBlock& block = demoHourBlocks[i];
    EXPECT_EQ(sessions[i].appBundleID, block.app);
    EXPECT_EQ(sessions[i].appName, block.name);
    EXPECT_EQ(sessions[i].rawTokens, block.raw);
    EXPECT_EQ(sessions[i].startTime, h.calendar.settingTime(block.hour, 0, 0, yesterday));
    EXPECT_EQ(sessions[i].endTime, h.calendar.settingTime(block.hour, 55, 0, yesterday));
  }
  EXPECT_EQ(store.totalWeighted.get(), 17999);  // no recovery: today's 50 is not carried over
  const TokensByType expected{{TokenType::reasoning, 6399},
                              {TokenType::ai, 7600},
                              {TokenType::output, 2400},
                              {TokenType::input, 1600}};
  EXPECT_EQ(store.tokensByType.get(), expected);

  // The stored demo days, with the truncation of 14,200 / 3.
  const auto tenBack = h.stored(h.daysAgo(10));
  ASSERT_EQ(tenBack.size(), 1u);
  EXPECT_EQ(tenBack[0].rawTokens, 4733);
  EXPECT_EQ(tenBack[0].appBundleID, "demo.reasoning");
  EXPECT_EQ(tenBack[0].appName, "Reasoning");
  EXPECT_EQ(tenBack[0].startTime, h.calendar.settingTime(9, 0, 0, h.daysAgo(10)));
  EXPECT_EQ(tenBack[0].endTime, h.calendar.settingTime(18, 0, 0, h.daysAgo(10)));
  EXPECT_FALSE(h.defaults.hasKey(h.sessionsKey(h.daysAgo(20))));
  EXPECT_FALSE(h.defaults.hasKey(h.sessionsKey(h.daysAgo(7))));  // no demo row
  EXPECT_EQ(h.defaults.dataForKey(h.sessionsKey(h.scheduler.now())), userToday);

  h.scheduler.runUntilIdle();
  const auto& history = store.extendedHistory.get();
  ASSERT_EQ(history.size(), 13u);
  EXPECT_EQ(history[0].label, "Today");
  EXPECT_EQ(history[0].tokens, 17999);
  EXPECT_EQ(history[1].label, "Yest.");
  EXPECT_EQ(history[7].tokens, 18500);  // eight days back, after the gap
  EXPECT_EQ(store.historicalDays.get().size(), 8u);
  ASSERT_TRUE(store.weekOverWeekData.get());
  EXPECT_EQ(store.weekOverWeekData.get()->thisWeek, 106199);
  EXPECT_EQ(store.weekOverWeekData.get()->lastWeek, 74499);
  EXPECT_NEAR(store.weekOverWeekData.get()->change, 0.4255, 5e-5);
  ASSERT_TRUE(store.peakHourData.get());
  EXPECT_EQ(store.peakHourData.get()->label, "9 AM");
  EXPECT_EQ(store.cachedVelocity.get(), 0);
}

TEST_F(DemoTest, CleanupPutsTheUsersDaysBackExactly) {
  DayStore& store = h.start();
  store.loadDemoData();

  // The backup holds exactly the keys that had a value; recovery 0 is left out.
  const auto backup = decodeDemoBackup(h.defaults.dataForKey(backupKey).value());
  ASSERT_TRUE(backup);
  EXPECT_EQ(*backup, (DemoBackup{{h.sessionsKey(h.daysAgo(5)), userDay5},
                                 {h.sessionsKey(h.daysAgo(20)), userDay20},
                                 {h.sessionsKey(h.scheduler.now()), userToday},
                                 {h.recoveryKey(h.daysAgo(5)), "300"}}));

  store.cleanupDemoData();
  expectUserValuesBack();
}

// An earlier run loaded the demo and never cleaned up: its backup is all
// that is left of the user's older days, and the second load must not lose
// it, nor what the user stored since on the days the demo leaves alone.
TEST_F(DemoTest, SecondLoadKeepsTheOlderBackupAndWhatTheUserStoredSince) {
  DayStore& store = h.start();
  store.loadDemoData();
  const std::string day7 = encodeSessions({makeSession(TokenType::ai, 4, h.daysAgo(7))});
  h.defaults.setData(day7, h.sessionsKey(h.daysAgo(7)));
  userToday = encodeSessions({makeSession(TokenType::input, 70, h.scheduler.now()),
                              makeSession(TokenType::output, 9, h.scheduler.now())});
  h.defaults.setData(userToday, h.sessionsKey(h.scheduler.now()));

  h.restart().loadDemoData();
  h.store->cleanupDemoData();
  expectUserValuesBack();
  EXPECT_EQ(h.defaults.dataForKey(h.sessionsKey(h.daysAgo(7))), day7);
}

// A run killed between the load and the clean-up: the next start puts the
// user's days back before the store reads them.
TEST_F(DemoTest, TheNextStartRestoresALeftoverBackup) {
  EXPECT_FALSE(restoreLeftoverDemoBackup(h.defaults, h.calendar, h.scheduler.now()));
  h.start().loadDemoData();
  h.store.reset();

  EXPECT_TRUE(restoreLeftoverDemoBackup(h.defaults, h.calendar, h.scheduler.now()));
  expectUserValuesBack();
  EXPECT_EQ(h.restart().totalWeighted.get(), 70) << "today is the user's again";
}

TEST_F(DemoTest, CleanupOnALaterDayRestoresDaysOutsideItsWindow) {
  DayStore& store = h.start();
  store.loadDemoData();
  const TimePoint day20 = h.daysAgo(20);
  h.scheduler.advance(hours{24 * 12});  // the user's day is now 32 days back
  store.cleanupDemoData();
  EXPECT_EQ(h.defaults.dataForKey(h.sessionsKey(day20)), userDay20);
  EXPECT_FALSE(h.defaults.hasKey(backupKey));
}

// A run killed before its clean-up, and the next start weeks later: the
// demo's days have left the clean-up's window but not the history.
TEST_F(DemoTest, ALeftoverBackupRestoredWeeksLaterLeavesNoDemoDay) {
  for (const bool withBackup : {true, false}) {
    SCOPED_TRACE(withBackup ? "with its backup" : "without a backup");
    h.start().loadDemoData();
    h.store.reset();
    std::vector<std::string> demoKeys;
    for (const DemoDay& demo : demoDays) {
      if (demo.daysAgo != 5) demoKeys.push_back(h.sessionsKey(h.daysAgo(demo.daysAgo)));
    }
    if (!withBackup) h.defaults.setData("{", backupKey);  // unreadable: as if none
    h.scheduler.advance(hours{24 * 60});

    restoreLeftoverDemoBackup(h.defaults, h.calendar, h.scheduler.now());
    for (const std::string& key : demoKeys) EXPECT_FALSE(h.defaults.hasKey(key)) << key;
    if (withBackup) {
      EXPECT_EQ(h.defaults.dataForKey(h.sessionsKey(h.daysAgo(65))), userDay5);
      EXPECT_EQ(h.defaults.dataForKey(h.sessionsKey(h.daysAgo(80))), userDay20);
    }
    EXPECT_FALSE(h.defaults.hasKey(backupKey));
  }
}

TEST_F(DemoTest, CleanupWithoutBackupRemovesOnlyTheDemosDays) {
  DayStore& store = h.start();
  store.loadDemoData();
  h.defaults.setData("{\"noeda.sessions.x\":", backupKey);  // unreadable: as if none
  // A real day that happens to hold one session is not the demo's.
  const std::string single = encodeSessions({makeSession(TokenType::input, 9, h.daysAgo(2))});
  h.defaults.setData(single, h.sessionsKey(h.daysAgo(2)));

  store.cleanupDemoData();
  EXPECT_EQ(h.defaults.dataForKey(h.sessionsKey(h.daysAgo(2))), single);
  EXPECT_EQ(h.defaults.dataForKey(h.sessionsKey(h.scheduler.now())), userToday);
  EXPECT_EQ(h.defaults.integerForKey(h.recoveryKey(h.daysAgo(5))), 300);
  for (const int offset : {1, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13}) {
    EXPECT_FALSE(h.defaults.hasKey(h.sessionsKey(h.daysAgo(offset)))) << offset;
  }
}

TEST_F(DemoTest, RecoveryThatDoesNotDecodeIsRemovedAtCleanup) {
  h.defaults.setData(encodeDemoBackup({{h.recoveryKey(h.daysAgo(5)), "3x0"},
                                       {h.recoveryKey(h.daysAgo(4)), "250"}}),
                     backupKey);
  h.start().cleanupDemoData();
  EXPECT_FALSE(h.defaults.hasKey(h.recoveryKey(h.daysAgo(5))));
  EXPECT_EQ(h.defaults.integerForKey(h.recoveryKey(h.daysAgo(4))), 250);
  EXPECT_FALSE(h.defaults.hasKey(h.sessionsKey(h.daysAgo(20))));  // not in the backup
}

// The start-up computation, still running when the demo loads, finishes
// last: the figures shown stay the demo's.
TEST_F(DemoTest, SlowStartupComputationDoesNotReplaceTheDemoFigures) {
  h.defaults.setBool(true, AppPreferences::proEndOfDayEnabled);
  OutOfOrderWorkers workers(h.scheduler);
  DayStore& store = h.start(&workers);
  store.loadDemoData();
  ASSERT_EQ(workers.workerCount(), 2u);
  workers.runWorker(1);
  ASSERT_EQ(store.extendedHistory.get().size(), 13u);
  const int runs = *h.historyRuns;
  const std::size_t requests = h.center.added().size();
  EXPECT_EQ(h.center.added().back().title, "Today: 18.0k tokens");

  workers.runWorker(0);  // the user's figures arrive late
  EXPECT_EQ(*h.historyRuns, runs);
  EXPECT_EQ(store.extendedHistory.get()[0].tokens, 17999);
  EXPECT_EQ(h.center.added().size(), requests);  // nor does it reschedule the digest

  // A computation started later still publishes.
  store.addSession(makeSession(TokenType::input, 1, h.scheduler.now()));
  h.scheduler.advance(std::chrono::seconds{2});
  ASSERT_EQ(workers.workerCount(), 3u);
  workers.runWorker(2);
  EXPECT_EQ(*h.historyRuns, runs + 1);
  EXPECT_EQ(store.extendedHistory.get()[0].tokens, 18000);
}

TEST_F(DemoTest, DemoTimesSkipTheMissingHourOfASpringForwardDay) {
  // On 2026-03-08 in New York 02:00 does not exist; the demo's times all lie
  // outside the gap, so the day two back keeps 09:00 and 18:00.
  Harness spring("America/New_York", 2026, 3, 10, 10);
  const DateFormatter dayKey = DateFormatter::dayKey(spring.calendar);
  const DemoDataSet demo(spring.defaults, spring.calendar, dayKey);
  demo.replaceStoredDays(spring.scheduler.now());
  const auto stored = spring.stored(spring.daysAgo(2));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].startTime, localTime(spring.calendar, 2026, 3, 8, 9));
  EXPECT_EQ(stored[0].endTime - stored[0].startTime, hours{9});
}

}  // namespace
}  // namespace noeda::test
