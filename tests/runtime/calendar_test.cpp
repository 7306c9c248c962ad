#include "runtime/calendar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unicode/basictz.h>
#include <unicode/calendar.h>
#include <unicode/tztrans.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/scoped_environment.h"
#include "support/utc_instant.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::ScopedEnvironment;
using test::utc;
using ::testing::ElementsAre;

// 2026's daylight-saving changes: the US moves at 2:00 local on March 8 and
// November 1, the EU at 01:00 UTC on March 29 and October 25.
const Calendar& zone(const std::string& id) {
  static const Calendar utcZone("UTC", "en_US");
  static const Calendar newYork("America/New_York", "en_US");
  static const Calendar berlin("Europe/Berlin", "de_DE");
  static const Calendar santiago("America/Santiago", "es_CL");  // midnight skipped
  static const Calendar havana("America/Havana", "es_CU");      // midnight repeated
  if (id == "UTC") return utcZone;
  if (id == "America/New_York") return newYork;
  if (id == "Europe/Berlin") return berlin;
  if (id == "America/Santiago") return santiago;
  return havana;
}

struct InstantCase {
  const char* zone;
  TimePoint in;
  TimePoint out;
};

TEST(CalendarTest, StartOfDay) {
  const InstantCase cases[] = {
      {"UTC", utc(2026, 3, 8, 23, 59, 59) + 999ms, utc(2026, 3, 8)},
      {"UTC", utc(1970, 1, 1) - 1ns, utc(1969, 12, 31)},
      {"America/New_York", utc(2026, 3, 8, 16), utc(2026, 3, 8, 5)},       // noon EDT, began EST
      {"America/New_York", utc(2026, 3, 9, 4, 30), utc(2026, 3, 9, 4)},    // 00:30 EDT
      {"America/New_York", utc(2026, 3, 9, 3, 59), utc(2026, 3, 8, 5)},    // 23:59 EDT
      {"America/New_York", utc(2026, 11, 1, 17), utc(2026, 11, 1, 4)},     // noon EST, began EDT
      {"America/New_York", utc(2026, 11, 1, 6, 30), utc(2026, 11, 1, 4)},  // the second 1:30
      {"America/New_York", utc(1969, 7, 20, 20, 17), utc(1969, 7, 20, 4)},
      {"Europe/Berlin", utc(2026, 3, 29, 8), utc(2026, 3, 28, 23)},
      {"Europe/Berlin", utc(2026, 3, 28, 23), utc(2026, 3, 28, 23)},
      {"Europe/Berlin", utc(2026, 10, 25, 9), utc(2026, 10, 24, 22)},
      {"Europe/Berlin", utc(2026, 10, 25, 22, 59), utc(2026, 10, 24, 22)},
      // No midnight on September 6: the day begins at 01:00 -03.
      {"America/Santiago", utc(2026, 9, 6, 15), utc(2026, 9, 6, 4)},
      // Midnight twice on November 1: the day begins at the first.
      {"America/Havana", utc(2026, 11, 1, 5, 30), utc(2026, 11, 1, 4)},
      {"America/Havana", utc(2026, 11, 1, 12), utc(2026, 11, 1, 4)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zone(c.zone).startOfDay(c.in), c.out) << c.zone << " " << referenceSeconds(c.in);
  }
}

TEST(CalendarTest, AddingDaysKeepsTheWallTimeAcrossTheChanges) {
  struct Case {
    const char* zone;
    int days;
    TimePoint from;
    TimePoint to;
  };
  const Case cases[] = {
      {"UTC", 90, utc(2026, 1, 1, 12), utc(2026, 4, 1, 12)},
      {"UTC", -1, utc(2026, 3, 1), utc(2026, 2, 28)},
      {"America/New_York", 1, utc(2026, 3, 7, 14), utc(2026, 3, 8, 13)},     // 9:00, a 23-hour day
      {"America/New_York", 1, utc(2026, 10, 31, 13), utc(2026, 11, 1, 14)},  // 9:00, a 25-hour day
      {"America/New_York", -89, utc(2026, 5, 1, 16), utc(2026, 2, 1, 17)},   // noon to noon
      {"America/New_York", -1, utc(2026, 3, 9, 4, 30), utc(2026, 3, 8, 5, 30)},
      // 2:30 does not exist on March 8: moved on by the hour of the gap.
      {"America/New_York", 1, utc(2026, 3, 7, 7, 30), utc(2026, 3, 8, 7, 30)},
      {"Europe/Berlin", 1, utc(2026, 3, 28, 11), utc(2026, 3, 29, 10)},
      {"Europe/Berlin", -1, utc(2026, 10, 26, 11), utc(2026, 10, 25, 11)},
      {"Europe/Berlin", -2, utc(2026, 10, 26, 11), utc(2026, 10, 24, 10)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zone(c.zone).addingDays(c.days, c.from), c.to)
        << c.zone << " " << c.days << " " << referenceSeconds(c.from);
  }
  // Below the millisecond the moment is kept too.
  EXPECT_EQ(zone("America/New_York").addingDays(1, utc(2026, 3, 7, 14) + 123456789ns),
            utc(2026, 3, 8, 13) + 123456789ns);
}

TEST(CalendarTest, HourAroundTheSkippedAndRepeatedHours) {
  struct Case {
    const char* zone;
    TimePoint at;
    int hour;
  };
  const Case cases[] = {
      {"UTC", utc(2026, 3, 8, 7), 7},
      {"UTC", utc(1970, 1, 1) - 1ns, 23},
      {"America/New_York", utc(2026, 3, 8, 6, 59, 59), 1},  // 1:59:59 EST
      {"America/New_York", utc(2026, 3, 8, 7), 3},          // then 3:00 EDT
      {"America/New_York", utc(2026, 11, 1, 5, 30), 1},     // 1:30 EDT
      {"America/New_York", utc(2026, 11, 1, 6, 30), 1},     // 1:30 EST
      {"America/New_York", utc(2026, 11, 1, 7, 30), 2},
      {"America/New_York", utc(1969, 12, 31, 23), 18},
      {"Europe/Berlin", utc(2026, 3, 29, 0, 59), 1},
      {"Europe/Berlin", utc(2026, 3, 29, 1), 3},
      {"Europe/Berlin", utc(2026, 10, 25, 0, 30), 2},  // 2:30 CEST
      {"Europe/Berlin", utc(2026, 10, 25, 1, 30), 2},  // 2:30 CET
      {"Europe/Berlin", utc(2026, 10, 25, 2, 30), 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zone(c.zone).hour(c.at), c.hour) << c.zone << " " << referenceSeconds(c.at);
  }
}

TEST(CalendarTest, WeekdayAndSameDayFollowTheLocalDate) {
  const Calendar& newYork = zone("America/New_York");
  const Calendar& berlin = zone("Europe/Berlin");
  EXPECT_EQ(zone("UTC").weekday(utc(2026, 3, 8, 12)), 1);  // Sunday
  EXPECT_EQ(zone("UTC").weekday(utc(1970, 1, 1)), 5);      // Thursday
  EXPECT_EQ(zone("UTC").weekday(utc(1970, 1, 1) - 1ns), 4);
  EXPECT_EQ(newYork.weekday(utc(2026, 3, 8, 3)), 7);  // still Saturday evening
  EXPECT_EQ(newYork.weekday(utc(2026, 3, 8, 5)), 1);
  EXPECT_EQ(berlin.weekday(utc(2026, 3, 28, 23, 30)), 1);  // 00:30 Sunday
  EXPECT_EQ(berlin.weekday(utc(2026, 10, 24, 21, 59)), 7);

  // March 8 in New York lasts from 05:00 to 04:00 UTC the next day.
  EXPECT_TRUE(newYork.isSameDay(utc(2026, 3, 8, 5), utc(2026, 3, 9, 3, 59, 59)));
  EXPECT_FALSE(newYork.isSameDay(utc(2026, 3, 8, 5), utc(2026, 3, 9, 4)));
  EXPECT_FALSE(newYork.isSameDay(utc(2026, 3, 8, 4, 59, 59), utc(2026, 3, 8, 5)));
  EXPECT_TRUE(zone("UTC").isSameDay(utc(2026, 3, 8, 4, 59), utc(2026, 3, 8, 5)));
}

TEST(CalendarTest, SettingTimeChoosesTheNextValidAndTheFirstOccurrence) {
  struct Case {
    const char* zone;
    int hour, minute, second;
    TimePoint day;
    std::optional<TimePoint> result;
  };
  const Case cases[] = {
      {"UTC", 9, 0, 0, utc(2026, 3, 8, 23), utc(2026, 3, 8, 9)},
      {"America/New_York", 9, 0, 0, utc(2026, 3, 9, 3), utc(2026, 3, 8, 13)},  // 23:00 EDT
      {"America/New_York", 18, 0, 0, utc(2026, 3, 8, 5), utc(2026, 3, 8, 22)},
      // 2:30 is skipped: the next time that exists is 3:00 EDT.
      {"America/New_York", 2, 30, 0, utc(2026, 3, 8, 16), utc(2026, 3, 8, 7)},
      // 1:30 happens twice: the first is EDT.
      {"America/New_York", 1, 30, 0, utc(2026, 11, 1, 17), utc(2026, 11, 1, 5, 30)},
      {"America/New_York", 0, 0, 0, utc(2026, 11, 1, 17), utc(2026, 11, 1, 4)},
      {"Europe/Berlin", 2, 30, 0, utc(2026, 3, 29, 12), utc(2026, 3, 29, 1)},
      {"Europe/Berlin", 2, 30, 0, utc(2026, 10, 25, 12), utc(2026, 10, 25, 0, 30)},
      {"Europe/Berlin", 23, 59, 59, utc(2026, 3, 29, 12), utc(2026, 3, 29, 21, 59, 59)},
      {"America/Santiago", 0, 0, 0, utc(2026, 9, 6, 15), utc(2026, 9, 6, 4)},
      {"UTC", 24, 0, 0, utc(2026, 3, 8), std::nullopt},
      {"UTC", 0, 60, 0, utc(2026, 3, 8), std::nullopt},
      {"UTC", 0, 0, 60, utc(2026, 3, 8), std::nullopt},
      {"UTC", -1, 0, 0, utc(2026, 3, 8), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zone(c.zone).settingTime(c.hour, c.minute, c.second, c.day), c.result)
        << c.zone << " " << c.hour << ":" << c.minute << " " << referenceSeconds(c.day);
  }
}

// The fast paths against ICU's own calendar, around every offset change of
// zones with odd offsets, negative or half-hour saving time, a skipped day
// (Apia, December 2011) or midnight changes, and far outside the present.
TEST(CalendarTest, AgreesWithIcuAroundEveryTransition) {
  for (const char* id :
       {"America/New_York", "Europe/Berlin", "America/Santiago", "America/Havana",
        "Australia/Lord_Howe", "Asia/Kathmandu", "Pacific/Apia", "America/St_Johns",
        "Africa/Casablanca", "Europe/Dublin", "Asia/Tehran", "Pacific/Kiritimati"}) {
    const Calendar calendar(id, "en_US");
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
    std::unique_ptr<icu::Calendar> reference(
        icu::Calendar::createInstance(*zone, icu::Locale("en_US"), status));
    ASSERT_TRUE(U_SUCCESS(status));
    reference->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    reference->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);

    std::vector<TimePoint> instants;
    for (TimePoint t = utc(1890, 1, 1, 5); t < utc(2210, 1, 1);
         t += std::chrono::hours{13 * 24 + 7}) {
      instants.push_back(t);
    }
    auto* basic = dynamic_cast<icu::BasicTimeZone*>(zone.get());
    ASSERT_NE(basic, nullptr);
    icu::TimeZoneTransition transition;
    UDate base = -315619200000.0;  // 1960
    while (basic->getNextTransition(base, false, transition) && transition.getTime() < 2.3e12) {
      base = transition.getTime();
      const TimePoint at{std::chrono::milliseconds{static_cast<std::int64_t>(base)}};
      for (int minutes : {-23 * 60, -12 * 60, -60, -30, -1, 0, 1, 30, 60, 12 * 60, 23 * 60}) {
        const auto delta = std::chrono::minutes{minutes};
        instants.push_back(at + delta);
        instants.push_back(at + delta - 1ms);
      }
    }

    for (TimePoint t : instants) {
      const auto millis = std::chrono::floor<std::chrono::milliseconds>(t.time_since_epoch());
      status = U_ZERO_ERROR;
      reference->setTime(static_cast<UDate>(millis.count()), status);
      const int hour = reference->get(UCAL_HOUR_OF_DAY, status);
      const int weekday = reference->get(UCAL_DAY_OF_WEEK, status);
      reference->set(UCAL_HOUR_OF_DAY, 0);
      reference->set(UCAL_MINUTE, 0);
      reference->set(UCAL_SECOND, 0);
      reference->set(UCAL_MILLISECOND, 0);
      const TimePoint start{
          std::chrono::milliseconds{static_cast<std::int64_t>(reference->getTime(status))}};
      ASSERT_TRUE(U_SUCCESS(status));
      ASSERT_EQ(calendar.hour(t), hour) << id << " " << referenceSeconds(t);
      ASSERT_EQ(calendar.weekday(t), weekday) << id << " " << referenceSeconds(t);
      ASSERT_EQ(calendar.startOfDay(t), start) << id << " " << referenceSeconds(t);
      ASSERT_TRUE(calendar.isSameDay(t, start)) << id << " " << referenceSeconds(t);
    }
  }
}

TEST(CalendarTest, WeekdaySymbolsComeFromTheLocaleStartingWithSunday) {
  const Calendar english("UTC", "en_US");
  const Calendar german("UTC", "de_DE");
  EXPECT_THAT(english.weekdaySymbols(), ElementsAre("Sunday", "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"));
  EXPECT_THAT(english.shortWeekdaySymbols(),
              ElementsAre("Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"));
  EXPECT_EQ(german.weekdaySymbols().front(), "Sonntag");
  EXPECT_EQ(german.shortWeekdaySymbols()[1], "Mo.");
  EXPECT_EQ(german.localeID(), "de_DE");
  EXPECT_EQ(german.timeZoneID(), "UTC");
}

TEST(CalendarTest, LocaleFromPosixNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "de_DE"}, {"en_GB.utf8", "en_GB"}, {"fr_FR@euro", "fr_FR"},
      {"ja_JP", "ja_JP"},       {"C", "en_US_POSIX"},    {"C.UTF-8", "en_US_POSIX"},
      {"POSIX", "en_US_POSIX"}, {"", "en_US_POSIX"},
  };
  for (const auto& [posix, icu] : cases) EXPECT_EQ(Calendar::localeIDFromPosix(posix), icu);
}

TEST(CalendarTest, FromEnvironmentReadsTheZoneAndTheFirstLocaleSet) {
  ScopedEnvironment environment;
  environment.set("TZ", "Europe/Berlin");
  environment.set("LC_ALL", "");
  environment.set("LC_TIME", "de_DE.UTF-8");
  environment.set("LANG", "en_US.UTF-8");
  const Calendar calendar = Calendar::fromEnvironment();
  EXPECT_EQ(calendar.timeZoneID(), "Europe/Berlin");
  EXPECT_EQ(calendar.localeID(), "de_DE");
  EXPECT_EQ(calendar.hour(utc(2026, 7, 1, 12)), 14);

  environment.set("LC_TIME", nullptr);
  environment.set("LANG", "C.UTF-8");
  EXPECT_EQ(Calendar::fromEnvironment().localeID(), "en_US_POSIX");
}

TEST(CalendarTest, CopiesAndConcurrentCallersAgree) {
  const Calendar shared = zone("America/New_York");  // a copy
  std::vector<TimePoint> instants;
  for (int i = 0; i < 2000; ++i)
    instants.push_back(utc(2026, 1, 1) + std::chrono::minutes{i * 263});
  struct Result {
    int hour, weekday;
    TimePoint start;
    std::optional<TimePoint> back, nine;
  };
  auto compute = [&](const Calendar& calendar) {
    std::vector<Result> results;
    for (TimePoint t : instants) {
      results.push_back({calendar.hour(t), calendar.weekday(t), calendar.startOfDay(t),
                         calendar.addingDays(-3, t), calendar.settingTime(9, 0, 0, t)});
    }
    return results;
  };
  const auto expected = compute(zone("America/New_York"));
  std::vector<std::vector<Result>> got(4);
  std::vector<std::thread> threads;
  for (auto& slot : got) threads.emplace_back([&] { slot = compute(shared); });
  for (auto& thread : threads) thread.join();
  for (const auto& results : got) {
    ASSERT_EQ(results.size(), expected.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
      EXPECT_EQ(results[i].hour, expected[i].hour);
      EXPECT_EQ(results[i].weekday, expected[i].weekday);
      EXPECT_EQ(results[i].start, expected[i].start);
      EXPECT_EQ(results[i].back, expected[i].back);
      EXPECT_EQ(results[i].nine, expected[i].nine);
    }
  }
}

}  // namespace
}  // namespace noeda
