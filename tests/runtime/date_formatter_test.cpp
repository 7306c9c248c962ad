#include "runtime/date_formatter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/utc_instant.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::utc;

TEST(DateFormatterTest, DayKeyNearMidnightInEachZone) {
  struct Case {
    const char* zone;
    TimePoint at;
    const char* key;
  };
  const Case cases[] = {
      {"UTC", utc(2026, 3, 8, 23, 59, 59), "2026-03-08"},
      {"UTC", utc(2026, 3, 9), "2026-03-09"},
      {"America/New_York", utc(2026, 3, 8, 4, 59, 59), "2026-03-07"},  // 23:59:59 EST
      {"America/New_York", utc(2026, 3, 8, 5), "2026-03-08"},
      {"America/New_York", utc(2026, 3, 9, 3, 59, 59), "2026-03-08"},  // 23:59:59 EDT
      {"America/New_York", utc(2026, 11, 2, 4, 59, 59), "2026-11-01"},
      {"Europe/Berlin", utc(2026, 3, 28, 22, 59, 59), "2026-03-28"},
      {"Europe/Berlin", utc(2026, 3, 28, 23), "2026-03-29"},
      {"Europe/Berlin", utc(2026, 10, 24, 21, 59, 59), "2026-10-24"},
      {"Europe/Berlin", utc(2026, 10, 24, 22), "2026-10-25"},
      {"Europe/Berlin", utc(1969, 12, 31, 23) - 1ns, "1969-12-31"},
  };
  for (const auto& c : cases) {
    const Calendar calendar(c.zone, "en_US");
    EXPECT_EQ(DateFormatter::dayKey(calendar).string(c.at), c.key) << c.zone;
  }
}

TEST(DateFormatterTest, DayKeyDoesNotFollowTheUserLocale) {
  // These locales write other digits or other years in their own dates.
  for (const char* locale : {"ar_EG", "th_TH", "fa_IR", "ja_JP@calendar=japanese", "de_DE"}) {
    const Calendar calendar("Europe/Berlin", locale);
    EXPECT_EQ(DateFormatter::dayKey(calendar).string(utc(2026, 3, 8, 12)), "2026-03-08") << locale;
  }
}

TEST(DateFormatterTest, PatternsFollowTheLocale) {
  const Calendar english("America/New_York", "en_US");
  const Calendar german("Europe/Berlin", "de_DE");
  const TimePoint monday = utc(2026, 1, 5, 15);
  EXPECT_EQ(DateFormatter(english, "EEE").string(monday), "Mon");
  EXPECT_EQ(DateFormatter(german, "EEE").string(monday), "Mo.");
  // The zone decides the day: 03:00 UTC on Monday is Sunday evening in New York.
  EXPECT_EQ(DateFormatter(english, "EEE").string(utc(2026, 1, 5, 3)), "Sun");
  EXPECT_EQ(DateFormatter::mediumDate(english).string(monday), "Jan 5, 2026");
  EXPECT_EQ(DateFormatter::mediumDate(english).pattern(), "MMM d, y");
  EXPECT_EQ(DateFormatter::mediumDate(german).string(monday), "05.01.2026");
}

TEST(DateFormatterTest, DayKeyStartParsesExactlyTheKeysItWrites) {
  const Calendar newYork("America/New_York", "en_US");
  EXPECT_EQ(DateFormatter::dayKeyStart(newYork, "2026-03-08"), utc(2026, 3, 8, 5));
  EXPECT_EQ(DateFormatter::dayKeyStart(newYork, "2026-11-01"), utc(2026, 11, 1, 4));
  EXPECT_EQ(DateFormatter::dayKeyStart(newYork, "2024-02-29"), utc(2024, 2, 29, 5));
  for (const char* bad :
       {"2026-02-29", "2026-13-01", "2026-00-10", "2026-04-31", "2026-3-08", "2026-03-8",
        "2026/03/08", "20260308", "2026-03-08 ", "abcd-ef-gh", "", "+026-03-08"}) {
    EXPECT_EQ(DateFormatter::dayKeyStart(newYork, bad), std::nullopt) << bad;
  }

  // Whatever the zone does at midnight, a key leads back to the day's start.
  for (const char* zone : {"America/New_York", "Europe/Berlin", "America/Santiago",
                           "America/Havana", "Asia/Kolkata"}) {
    const Calendar calendar(zone, "en_US");
    const DateFormatter key = DateFormatter::dayKey(calendar);
    for (TimePoint t = utc(2026, 1, 1, 12); t < utc(2027, 1, 1); t += 24h) {
      EXPECT_EQ(DateFormatter::dayKeyStart(calendar, key.string(t)), calendar.startOfDay(t))
          << zone << " " << key.string(t);
    }
  }
}

TEST(DateFormatterTest, ConcurrentFormattingGivesTheSameStrings) {
  const Calendar calendar("Europe/Berlin", "de_DE");
  const DateFormatter shared = DateFormatter(calendar, "EEE d. MMM yyyy HH:mm");
  std::vector<TimePoint> instants;
  for (int i = 0; i < 1000; ++i)
    instants.push_back(utc(2026, 1, 1) + std::chrono::minutes{i * 517});
  std::vector<std::string> expected;
  for (TimePoint t : instants) expected.push_back(shared.string(t));

  std::vector<std::vector<std::string>> got(4);
  std::vector<std::thread> threads;
  for (auto& slot : got) {
    threads.emplace_back([&] {
      for (TimePoint t : instants) slot.push_back(shared.string(t));
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& strings : got) EXPECT_EQ(strings, expected);
}

}  // namespace
}  // namespace noeda
