#include "alerts/notification_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "model/app_preferences.h"
#include "model/in_memory_defaults_store.h"
#include "recording_notification_center.h"
#include "runtime/calendar.h"
#include "runtime/date_formatter.h"
#include "runtime/manual_scheduler.h"

namespace noeda {
namespace {

namespace P = AppPreferences;
using std::chrono::milliseconds;
using test::RecordingNotificationCenter;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TimePoint localTime(const Calendar& calendar, std::string_view day, int hour, int minute,
                    int second = 0) {
  const auto start = DateFormatter::dayKeyStart(calendar, day);
  return *calendar.settingTime(hour, minute, second, *start);
}

double unixSeconds(TimePoint time) {
  return std::chrono::duration_cast<Seconds>(time.time_since_epoch()).count();
}

// A manager on virtual time in one zone, with settings in memory.
struct Rig {
  Rig(std::string zone, std::string_view day, int hour, int minute, milliseconds extra = {})
      : calendar(std::move(zone), "en_US"),
        scheduler(localTime(calendar, day, hour, minute) + extra),
        manager(std::make_unique<NotificationManager>(center, defaults, scheduler, calendar)) {}

  // A new process on the same settings.
  void relaunch() {
    manager.reset();
    manager = std::make_unique<NotificationManager>(center, defaults, scheduler, calendar);
  }

  Calendar calendar;
  InMemoryDefaultsStore defaults;
  RecordingNotificationCenter center;
  ManualScheduler scheduler;
  std::unique_ptr<NotificationManager> manager;
};

// ---- threshold alert

TEST(ThresholdAlert, FiresOnceWhenTheTotalReachesTheLevel) {
  Rig rig("America/New_York", "2026-12-17", 9, 0);
  rig.defaults.setBool(true, P::proAlertEnabled);

  rig.manager->checkThreshold(19999);
  EXPECT_THAT(rig.center.added(), IsEmpty());
  EXPECT_FALSE(rig.defaults.hasKey(P::notifThresholdFiredDate));

  rig.manager->checkThreshold(20000);
  ASSERT_EQ(rig.center.added().size(), 1u);
  const NotificationRequest alert = rig.center.added()[0];
  EXPECT_EQ(alert.identifier, "threshold");
  EXPECT_EQ(alert.title, "Cognitive load at 80%");
  EXPECT_EQ(alert.body,
            "You've used 20.0k tokens today. Consider a short break before pushing further.");
  EXPECT_TRUE(alert.defaultSound);
  EXPECT_FALSE(alert.trigger.has_value());
  EXPECT_EQ(rig.defaults.stringForKey(P::notifThresholdFiredDate), "2026-12-17");

  rig.scheduler.advance(Seconds(3600));
  rig.manager->checkThreshold(30000);
  rig.relaunch();
  rig.manager->checkThreshold(30000);
  EXPECT_EQ(rig.center.added().size(), 1u);
}

TEST(ThresholdAlert, FiresAgainAfterLocalMidnight) {
  Rig rig("America/New_York", "2026-12-17", 23, 50);
  rig.defaults.setBool(true, P::proAlertEnabled);
  rig.manager->checkThreshold(20000);

  rig.scheduler.advance(Seconds(9 * 60));  // 23:59
  rig.manager->checkThreshold(21000);
  EXPECT_EQ(rig.center.added().size(), 1u);

  rig.scheduler.advance(Seconds(2 * 60));  // 00:01, the 18th in New York, 05:01 UTC
  rig.manager->checkThreshold(20000);
  EXPECT_EQ(rig.center.added().size(), 2u);
  EXPECT_EQ(rig.defaults.stringForKey(P::notifThresholdFiredDate), "2026-12-18");
}

TEST(ThresholdAlert, StaysQuietWhileSwitchedOffAndLeavesNoMarker) {
  Rig rig("UTC", "2026-12-17", 9, 0);
  rig.manager->checkThreshold(100000);
  EXPECT_THAT(rig.center.calls(), IsEmpty());
  EXPECT_FALSE(rig.defaults.hasKey(P::notifThresholdFiredDate));

  rig.defaults.setBool(true, P::proAlertEnabled);
  rig.manager->checkThreshold(100000);
  EXPECT_EQ(rig.center.added().size(), 1u);
}

TEST(ThresholdAlert, LimitIsTheTruncatedShareOfTheBaseline) {
  struct Case {
    std::int64_t threshold, baseline, below, atLimit;
  };
  // 7 % of 25001 is 1750.07; 33 % of 1001 is 330.33; 150 % of 999 is 1498.5.
  for (const Case c :
       {Case{7, 25001, 1749, 1750}, Case{33, 1001, 329, 330}, Case{150, 999, 1497, 1498}}) {
    Rig rig("UTC", "2026-12-17", 9, 0);
    rig.defaults.setBool(true, P::proAlertEnabled);
    rig.defaults.setInteger(c.threshold, P::proAlertThreshold);
    rig.defaults.setInteger(c.baseline, P::dailyTokenBaseline);
    rig.manager->checkThreshold(c.below);
    EXPECT_THAT(rig.center.added(), IsEmpty()) << c.threshold << " of " << c.baseline;
    rig.manager->checkThreshold(c.atLimit);
    ASSERT_EQ(rig.center.added().size(), 1u) << c.threshold << " of " << c.baseline;
    EXPECT_EQ(rig.center.added()[0].title,
              "Cognitive load at " + std::to_string(c.threshold) + "%");
  }
}

TEST(ThresholdAlert, ConcurrentCallersPostOneAlert) {
  Rig rig("UTC", "2026-12-17", 9, 0);
  rig.defaults.setBool(true, P::proAlertEnabled);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      for (int k = 0; k < 50; ++k) rig.manager->checkThreshold(20000 + k);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(rig.center.added().size(), 1u);
}

// ---- sustained high temperature

// Ticks every `step` seconds with the same temperature until `seconds` have
// passed; returns the offsets from the start at which alerts were posted.
std::vector<int> tick(Rig& rig, double temperature, int step, int seconds) {
  std::vector<int> alerts;
  for (int elapsed = 0; elapsed <= seconds; elapsed += step) {
    const std::size_t before = rig.center.added().size();
    rig.manager->checkTemperature(temperature);
    if (rig.center.added().size() > before) alerts.push_back(elapsed);
    rig.scheduler.advance(Seconds(step));
  }
  return alerts;
}

TEST(HighTemperatureAlert, FirstAfterTheSustainedMinutesThenEveryHalfHour) {
  Rig rig("America/New_York", "2026-12-17", 9, 0, milliseconds(500));
  rig.defaults.setBool(true, P::proTempAlertEnabled);
  const TimePoint start = rig.scheduler.now();

  // Ticks every 7 s: 1204 is the first at least 1200 s in, 3010 the first
  // at least 1800 s after that one.
  EXPECT_THAT(tick(rig, 0.9, 7, 5000), ElementsAre(1204, 3010, 4816));

  const auto alerts = rig.center.added();
  const double firstAt = unixSeconds(start) + 1204;
  EXPECT_EQ(alerts[0].identifier,
            "high-temp-" + std::to_string(static_cast<std::int64_t>(firstAt)));
  EXPECT_EQ(alerts[0].title, "High cognitive flux");
  EXPECT_EQ(alerts[0].body,
            "Your work has been highly varied for 20+ minutes. A short break helps consolidate "
            "learning.");
  EXPECT_TRUE(alerts[0].defaultSound);
  EXPECT_FALSE(alerts[0].trigger.has_value());
  EXPECT_DOUBLE_EQ(rig.defaults.doubleForKey(P::notifHighTempFiredTime), unixSeconds(start) + 4816);
}

TEST(HighTemperatureAlert, ATemperatureAtTheLevelEndsTheStretch) {
  Rig rig("UTC", "2026-12-17", 9, 0);
  rig.defaults.setBool(true, P::proTempAlertEnabled);
  EXPECT_THAT(tick(rig, 0.9, 10, 1190), IsEmpty());
  EXPECT_THAT(tick(rig, 0.85, 10, 0), IsEmpty());
  // The full twenty minutes again, counted from the next high tick.
  EXPECT_THAT(tick(rig, 0.9, 10, 1300), ElementsAre(1200));
  EXPECT_THAT(tick(rig, 0.85, 10, 4000), IsEmpty());
}

TEST(HighTemperatureAlert, IdleZeroAndTheSwitchBothClearTheStretch) {
  Rig rig("UTC", "2026-12-17", 9, 0);
  rig.defaults.setBool(true, P::proTempAlertEnabled);
  tick(rig, 0.9, 10, 1000);
  tick(rig, 0.0, 10, 0);
  EXPECT_THAT(tick(rig, 0.9, 10, 1300), ElementsAre(1200));

  Rig other("UTC", "2026-12-17", 9, 0);
  other.defaults.setBool(true, P::proTempAlertEnabled);
  tick(other, 0.9, 10, 1000);
  other.defaults.setBool(false, P::proTempAlertEnabled);
  EXPECT_THAT(tick(other, 0.9, 10, 0), IsEmpty());
  other.defaults.setBool(true, P::proTempAlertEnabled);
  EXPECT_THAT(tick(other, 0.9, 10, 1300), ElementsAre(1200));
}

TEST(HighTemperatureAlert, ReadsLevelAndMinutesOnEveryTick) {
  Rig rig("UTC", "2026-12-17", 9, 0);
  rig.defaults.setBool(true, P::proTempAlertEnabled);
  rig.defaults.setInteger(50, P::proTempAlertThreshold);
  rig.defaults.setInteger(5, P::proTempAlertMinutes);
  EXPECT_THAT(tick(rig, 0.6, 10, 310), ElementsAre(300));
  EXPECT_EQ(rig.center.added()[0].body,
            "Your work has been highly varied for 5+ minutes. A short break helps consolidate "
            "learning.");
}

TEST(HighTemperatureAlert, ANewDayClearsTheMarkerAndTheStretch) {
  Rig rig("America/New_York", "2026-12-17", 23, 35);
  rig.defaults.setBool(true, P::proTempAlertEnabled);
  EXPECT_THAT(tick(rig, 0.9, 10, 1490), ElementsAre(1200));  // 23:55
  EXPECT_TRUE(rig.defaults.hasKey(P::notifHighTempFiredTime));
  // From 00:00 a new stretch is counted and the half-hour repeat no longer
  // applies: the next alert is at 00:20, not at 00:25.
  EXPECT_THAT(tick(rig, 0.9, 10, 1100), IsEmpty());
  EXPECT_FALSE(rig.defaults.hasKey(P::notifHighTempFiredTime));
  EXPECT_THAT(tick(rig, 0.9, 10, 200), ElementsAre(90));
}

TEST(HighTemperatureAlert, AMarkerFromBeforeARelaunchHoldsTheRepeat) {
  Rig rig("UTC", "2026-12-17", 9, 0);
  rig.defaults.setBool(true, P::proTempAlertEnabled);
  rig.defaults.setDouble(unixSeconds(rig.scheduler.now()) - 100, P::notifHighTempFiredTime);
  EXPECT_THAT(tick(rig, 0.9, 10, 1800), ElementsAre(1700));
}

// ---- end-of-day digest

NotificationRequest onlyAdded(const Rig& rig) {
  const auto added = rig.center.added();
  EXPECT_EQ(added.size(), 1u);
  return added.empty() ? NotificationRequest{} : added.back();
}

TEST(EndOfDayDigest, RemovesThenAddsTodaysRequestWithItsTrigger) {
  Rig rig("America/New_York", "2026-12-17", 9, 0);
  rig.defaults.setBool(true, P::proEndOfDayEnabled);
  rig.manager->scheduleEndOfDayDigest(12345);

  const auto calls = rig.center.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, RecordingNotificationCenter::Call::Kind::removePending);
  EXPECT_THAT(calls[0].identifiers, ElementsAre("eod-1797483600.0"));
  ASSERT_EQ(calls[1].kind, RecordingNotificationCenter::Call::Kind::add);
  const NotificationRequest& digest = calls[1].request;
  EXPECT_EQ(digest.identifier, "eod-1797483600.0");
  EXPECT_EQ(digest.title, "Today: 12.3k tokens");
  EXPECT_EQ(digest.body, "Balanced day — good mix of depth and breadth.");
  EXPECT_TRUE(digest.defaultSound);
  EXPECT_EQ(digest.trigger, (CalendarTrigger{2026, 12, 17, 18, 30}));
}

TEST(EndOfDayDigest, VerdictFollowsTheTruncatedPercentage) {
  struct Case {
    std::int64_t total;
    const char* body;
  };
  const char* light = "Light day — plenty of cognitive capacity to spare. Well rested!";
  const char* balanced = "Balanced day — good mix of depth and breadth.";
  const char* heavy = "Heavy day — you pushed your context window hard today.";
  const char* overloaded = "Overloaded day — make sure to rest and recover tonight.";
  // Baseline 25000: 9975 is 39.9 %, 17499 is 69.996 %, 22499 is 89.996 %.
  for (const Case c : {Case{0, light}, Case{9975, light}, Case{10000, balanced},
                       Case{17499, balanced}, Case{17500, heavy}, Case{22499, heavy},
                       Case{22500, overloaded}, Case{62500, overloaded}, Case{-500, light}}) {
    Rig rig("UTC", "2026-12-17", 9, 0);
    rig.defaults.setBool(true, P::proEndOfDayEnabled);
    rig.manager->scheduleEndOfDayDigest(c.total);
    EXPECT_EQ(onlyAdded(rig).body, c.body) << c.total;
  }
}

TEST(EndOfDayDigest, NothingOnceTodaysTimeHasPassed) {
  Rig rig("America/New_York", "2026-12-17", 18, 31);
  rig.defaults.setBool(true, P::proEndOfDayEnabled);
  rig.manager->scheduleEndOfDayDigest(20000);
  EXPECT_THAT(rig.center.calls(), IsEmpty());

  // Exactly at the time is not later than now either.
  Rig atTime("UTC", "2026-12-17", 18, 30);
  atTime.defaults.setBool(true, P::proEndOfDayEnabled);
  atTime.manager->scheduleEndOfDayDigest(20000);
  EXPECT_THAT(atTime.center.calls(), IsEmpty());

  // The first call of the next day schedules that day's.
  rig.scheduler.advance(Seconds(6 * 3600));
  rig.manager->scheduleEndOfDayDigest(0);
  EXPECT_EQ(onlyAdded(rig).trigger, (CalendarTrigger{2026, 12, 18, 18, 30}));
}

TEST(EndOfDayDigest, TimeOfDayIsTruncatedToTheMinute) {
  struct Case {
    double seconds;
    int hour, minute;
  };
  for (const Case c :
       {Case{66659.9, 18, 30}, Case{1.0, 0, 0}, Case{86399.9, 23, 59}, Case{45000.0, 12, 30}}) {
    Rig rig("UTC", "2026-12-17", 0, 0);
    rig.scheduler.advance(Seconds(0.5));
    rig.defaults.setBool(true, P::proEndOfDayEnabled);
    rig.defaults.setDouble(c.seconds, P::proEndOfDayTime);
    rig.manager->scheduleEndOfDayDigest(0);
    if (c.hour == 0 && c.minute == 0) {
      EXPECT_THAT(rig.center.calls(), IsEmpty()) << "00:00 is already past";
      continue;
    }
    EXPECT_EQ(onlyAdded(rig).trigger, (CalendarTrigger{2026, 12, 17, c.hour, c.minute}))
        << c.seconds;
  }

  // A day has no 24:00.
  Rig late("UTC", "2026-12-17", 9, 0);
  late.defaults.setBool(true, P::proEndOfDayEnabled);
  late.defaults.setDouble(86400.0, P::proEndOfDayTime);
  late.manager->scheduleEndOfDayDigest(0);
  EXPECT_THAT(late.center.calls(), IsEmpty());
}

TEST(EndOfDayDigest, IdentifierIsTheStartOfTheLocalDay) {
  struct Case {
    const char* zone;
    const char* day;
    const char* identifier;
  };
  for (const Case c : {
           Case{"America/New_York", "2026-03-08", "eod-1772946000.0"},  // clocks go forward
           Case{"America/New_York", "2026-03-09", "eod-1773028800.0"},  // the first EDT day
           Case{"America/New_York", "2026-11-01", "eod-1793505600.0"},  // clocks go back
           Case{"America/Santiago", "2026-09-06", "eod-1788667200.0"},  // no local midnight
           Case{"UTC", "2025-12-17", "eod-1765929600.0"},
       }) {
    Rig rig(c.zone, c.day, 9, 0);
    rig.defaults.setBool(true, P::proEndOfDayEnabled);
    rig.manager->scheduleEndOfDayDigest(0);
    EXPECT_EQ(onlyAdded(rig).identifier, c.identifier) << c.zone << " " << c.day;
    rig.center.clear();
    rig.manager->cancelEndOfDayDigest();
    ASSERT_EQ(rig.center.calls().size(), 1u);
    EXPECT_THAT(rig.center.calls()[0].identifiers, ElementsAre(c.identifier));
  }
}

TEST(EndOfDayDigest, SwitchedOffRemovesTodaysOnly) {
  Rig rig("America/New_York", "2026-12-17", 9, 0);
  rig.manager->scheduleEndOfDayDigest(20000);
  const auto calls = rig.center.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, RecordingNotificationCenter::Call::Kind::removePending);
  EXPECT_THAT(calls[0].identifiers, ElementsAre("eod-1797483600.0"));
}

TEST(EndOfDayDigest, SchedulingFromWorkerThreadsAddsEveryDigest) {
  Rig rig("UTC", "2026-12-17", 9, 0);
  rig.defaults.setBool(true, P::proEndOfDayEnabled);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&, i] {
      for (int k = 0; k < 25; ++k) rig.manager->scheduleEndOfDayDigest(i * 1000 + k);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(rig.center.added().size(), 100u);
  for (const auto& request : rig.center.added()) EXPECT_EQ(request.identifier, "eod-1797465600.0");
}

// ---- permission

TEST(Permission, AnswerReachesTheCompletionOnTheMainQueue) {
  Rig rig("UTC", "2026-12-17", 9, 0);
  std::vector<bool> answers;
  rig.manager->requestPermission([&](bool granted) { answers.push_back(granted); });
  rig.manager->requestPermission([&](bool granted) { answers.push_back(granted); });

  std::thread platform([&] {
    rig.center.answerAuthorization(true);
    rig.center.answerAuthorization(false);
  });
  platform.join();
  EXPECT_THAT(answers, IsEmpty()) << "ran on the platform's thread";
  rig.scheduler.runUntilIdle();
  EXPECT_THAT(answers, ElementsAre(true, false));
}

}  // namespace
}  // namespace noeda
