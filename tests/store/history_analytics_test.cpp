#include "store/history_analytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "figure_printers.h"
#include "history_fixtures.h"
#include "model/in_memory_defaults_store.h"
#include "runtime/date_formatter.h"
#include "store/load_metrics.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::sessionAt;
using test::sessionsKey;
using test::storeDay;
using test::utc;
using ::testing::ElementsAre;
using ::testing::Optional;

constexpr auto kDay = 24h;

class HistoryAnalyticsTest : public ::testing::Test {
 protected:
  // June 10, 2026 is a Wednesday.
  const TimePoint now = utc(2026, 6, 10, 15, 0);
  Calendar calendar{"UTC", "en_US"};
  InMemoryDefaultsStore store;

  std::string dayKey(int offset) const {
    return DateFormatter::dayKey(calendar).string(now - offset * kDay);
  }
  // One day `offset` back with the given weighted tokens in a session at `hour`.
  void storeTokens(int offset, std::int64_t tokens, int hour = 10) {
    const TimePoint start = calendar.startOfDay(now - offset * kDay) + std::chrono::hours{hour};
    storeDay(store, dayKey(offset), {sessionAt(start, tokens)});
  }
  HistoryFigures compute(std::int64_t currentTotal = 0,
                         const std::vector<ActivitySession>& sessions = {}) {
    return HistoryAnalytics(store, calendar).compute(now, currentTotal, sessions);
  }
};

TEST_F(HistoryAnalyticsTest, AFreshInstallationHasOnlyTodayAtZero) {
  const HistoryFigures figures = compute();
  const HistoryDay today{now, "Today", 0, true};
  EXPECT_THAT(figures.extendedHistory, ElementsAre(today));
  EXPECT_THAT(figures.historicalDays, ElementsAre(today));
  EXPECT_THAT(figures.weeklyData, ElementsAre(WeeklyBar{"Today", 0, true}));
  EXPECT_EQ(figures.peakHourData, std::nullopt);
  EXPECT_EQ(figures.weekOverWeekData, std::nullopt);
  EXPECT_EQ(figures.peakDayOfWeek, std::nullopt);
  EXPECT_EQ(figures.cachedVelocity, 0);
  EXPECT_EQ(figures.cachedHourlyBuckets.size(), 8u);
}

TEST_F(HistoryAnalyticsTest, HistoryLabelsDaysAndLeavesOutDaysWithoutTokens) {
  storeTokens(0, 9999);  // today comes from the snapshot, not from storage
  storeTokens(1, 300);
  storeTokens(2, 200);
  storeTokens(3, 0);  // sums to nothing
  storeDay(store, dayKey(4), {sessionAt(now - 4 * kDay, 50), sessionAt(now - 4 * kDay, -80)});
  store.setData("[{\"id\":", sessionsKey(dayKey(5)));  // does not decode
  store.setInteger(42, sessionsKey(dayKey(6)));        // not data at all
  storeTokens(9, 900);
  storeTokens(89, 89);
  storeTokens(90, 90);  // beyond the ninety days

  const HistoryFigures figures = compute(450);
  EXPECT_THAT(figures.extendedHistory, ElementsAre(HistoryDay{now, "Today", 450, true},
                                                   HistoryDay{now - kDay, "Yest.", 300, false},
                                                   HistoryDay{now - 2 * kDay, "Mon", 200, false},
                                                   HistoryDay{now - 9 * kDay, "Mon", 900, false},
                                                   HistoryDay{now - 89 * kDay, "Fri", 89, false}));
  EXPECT_EQ(figures.historicalDays, figures.extendedHistory);
  EXPECT_THAT(figures.weeklyData,
              ElementsAre(WeeklyBar{"Fri", 89, false}, WeeklyBar{"Mon", 900, false},
                          WeeklyBar{"Mon", 200, false}, WeeklyBar{"Yest.", 300, false},
                          WeeklyBar{"Today", 450, true}));
}

TEST_F(HistoryAnalyticsTest, LongHistoriesAreCutToEightAndSevenEntries) {
  for (int offset = 1; offset < 100; ++offset) storeTokens(offset, offset);
  const HistoryFigures figures = compute(1000);
  ASSERT_EQ(figures.extendedHistory.size(), 90u);
  EXPECT_EQ(figures.extendedHistory.back().tokens, 89);
  ASSERT_EQ(figures.historicalDays.size(), 8u);
  EXPECT_EQ(figures.historicalDays.back().tokens, 7);
  ASSERT_EQ(figures.weeklyData.size(), 7u);
  EXPECT_EQ(figures.weeklyData.front(), (WeeklyBar{"Thu", 6, false}));
  EXPECT_EQ(figures.weeklyData.back(), (WeeklyBar{"Today", 1000, true}));
}

TEST_F(HistoryAnalyticsTest, WeekOverWeekCountsEntriesNotCalendarWeeks) {
  struct Case {
    const char* name;
    std::int64_t today;
    std::map<int, std::int64_t> pastDays;  // offset to tokens
    std::optional<WeekOverWeek> expected;
  };
  std::map<int, std::int64_t> twentyEntries;
  for (int offset = 1; offset < 20; ++offset) twentyEntries[offset] = offset;
  const Case cases[] = {
      {"seven entries",
       100,
       {{1, 100}, {2, 100}, {3, 100}, {4, 100}, {5, 100}, {6, 100}},
       std::nullopt},
      // Eight entries spread over two weeks and a half: the last one alone is last week.
      {"eight entries",
       150,
       {{2, 175}, {4, 175}, {6, 175}, {8, 175}, {10, 175}, {12, 175}, {17, 1000}},
       WeekOverWeek{1200, 1000, 0.2}},
      {"fewer tokens",
       200,
       {{1, 100}, {2, 100}, {3, 100}, {4, 100}, {5, 100}, {6, 100}, {7, 1000}},
       WeekOverWeek{800, 1000, -0.2}},
      {"twenty entries", 0, twentyEntries, WeekOverWeek{21, 70, -0.7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int offset = 0; offset < 20; ++offset)
      store.removeObjectForKey(sessionsKey(dayKey(offset)));
    for (const auto& [offset, tokens] : c.pastDays) storeTokens(offset, tokens);
    const auto result = compute(c.today).weekOverWeekData;
    ASSERT_EQ(result.has_value(), c.expected.has_value());
    if (!result) continue;
    EXPECT_EQ(result->thisWeek, c.expected->thisWeek);
    EXPECT_EQ(result->lastWeek, c.expected->lastWeek);
    EXPECT_DOUBLE_EQ(result->change, c.expected->change);
  }
}

TEST_F(HistoryAnalyticsTest, PeakHourIsTheBestAverageOverThirtyStoredDays) {
  storeTokens(3, 900, 9);
  for (int offset : {1, 2, 4}) storeTokens(offset, 500, 14);
  // A day whose hour sums to nothing does not lower that hour's average.
  storeDay(store, dayKey(5),
           {sessionAt(calendar.startOfDay(now - 5 * kDay) + 14h, 0),
            sessionAt(calendar.startOfDay(now - 5 * kDay) + 8h, 100)});
  storeTokens(30, 100'000, 20);  // too old for the peak hour
  // The snapshot does not count; today counts as stored.
  const std::vector<ActivitySession> snapshot{sessionAt(now - 10min, 100'000)};
  EXPECT_THAT(compute(100'000, snapshot).peakHourData, Optional(PeakHour{9, "9 AM"}));

  storeTokens(0, 1800, 18);
  EXPECT_THAT(compute().peakHourData, Optional(PeakHour{18, "6 PM"}));
  storeTokens(29, 1, 18);  // (1800 + 1) / 2 truncates to 900: a tie, and 9 AM is earlier
  EXPECT_THAT(compute().peakHourData, Optional(PeakHour{9, "9 AM"}));
}

TEST_F(HistoryAnalyticsTest, PeakHourTiesGoToTheEarlierHour) {
  storeTokens(1, 700, 21);
  storeTokens(2, 700, 5);
  EXPECT_THAT(compute().peakHourData, Optional(PeakHour{5, "5 AM"}));
  storeTokens(3, 700, 0);
  EXPECT_THAT(compute().peakHourData, Optional(PeakHour{0, "12 AM"}));
}

TEST_F(HistoryAnalyticsTest, PeakWeekdayIsTheBestAverage) {
  storeTokens(6, 3000);   // Thursday
  storeTokens(13, 1000);  // Thursday
  storeTokens(2, 1900);   // Monday
  EXPECT_EQ(compute().peakDayOfWeek, "Thursday");
  // Today counts once it has tokens.
  EXPECT_EQ(compute(2001).peakDayOfWeek, "Wednesday");
  // A tie goes to the earlier weekday, Sunday first.
  storeTokens(3, 2000);  // Sunday
  storeTokens(4, 2000);  // Saturday
  EXPECT_EQ(compute().peakDayOfWeek, "Sunday");
}

TEST_F(HistoryAnalyticsTest, NamesFollowTheCalendarsLocale) {
  calendar = Calendar("Europe/Berlin", "de_DE");
  storeTokens(2, 100);
  storeTokens(6, 500);
  const HistoryFigures figures = compute();
  ASSERT_EQ(figures.extendedHistory.size(), 3u);
  EXPECT_EQ(figures.extendedHistory[1].label, "Mo.");
  EXPECT_EQ(figures.extendedHistory[2].label, "Do.");
  EXPECT_EQ(figures.peakDayOfWeek, "Donnerstag");
}

TEST_F(HistoryAnalyticsTest, VelocityAndBucketsComeFromTheSnapshot) {
  const std::vector<ActivitySession> snapshot{sessionAt(now - 30min, 40, TokenType::reasoning),
                                              sessionAt(now - 3h, 5)};
  storeDay(store, dayKey(0), {sessionAt(now - 20min, 1000)});
  const HistoryFigures figures = compute(125, snapshot);
  EXPECT_EQ(figures.cachedVelocity, 120);
  EXPECT_EQ(figures.cachedHourlyBuckets, computeHourlyBuckets(8, snapshot, now, calendar));
  EXPECT_EQ(figures.cachedHourlyBuckets[6], (HourBucket{14, "2 PM", 120}));
}

TEST_F(HistoryAnalyticsTest, DamagedHugeCountsSaturateInsteadOfOverflowing) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  const TimePoint start = calendar.startOfDay(now - kDay) + 10h;
  storeDay(store, dayKey(1), {sessionAt(start, kMax), sessionAt(start, kMax)});
  storeTokens(2, 10);
  const HistoryFigures figures = compute();
  ASSERT_EQ(figures.extendedHistory.size(), 3u);
  EXPECT_EQ(figures.extendedHistory[1].tokens, kMax);
  EXPECT_THAT(figures.peakHourData, Optional(PeakHour{10, "10 AM"}));
}

// Days are calendar days in New York, across both of 2026's changes.
struct DaylightSavingCase {
  const char* name;
  TimePoint now;
  // Expected entries after today: key, moment, label.
  std::vector<std::tuple<std::string, TimePoint, std::string>> days;
};

class HistoryAcrossDaylightSavingTest : public ::testing::TestWithParam<DaylightSavingCase> {};

TEST_P(HistoryAcrossDaylightSavingTest, DaysKeepTheirWallTime) {
  const Calendar newYork("America/New_York", "en_US");
  InMemoryDefaultsStore store;
  std::int64_t tokens = 100;
  for (const auto& [key, moment, label] : GetParam().days) {
    storeDay(store, key, {sessionAt(moment, tokens++)});
  }
  const auto history =
      HistoryAnalytics(store, newYork).compute(GetParam().now, 7, {}).extendedHistory;
  ASSERT_EQ(history.size(), GetParam().days.size() + 1);
  EXPECT_EQ(history[0], (HistoryDay{GetParam().now, "Today", 7, true}));
  tokens = 100;
  for (std::size_t i = 0; i < GetParam().days.size(); ++i) {
    const auto& [key, moment, label] = GetParam().days[i];
    EXPECT_EQ(history[i + 1], (HistoryDay{moment, label, tokens++, false})) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(
    NewYork2026, HistoryAcrossDaylightSavingTest,
    ::testing::Values(
        // 23:30 EDT on March 8, a day of 23 hours: yesterday is 23:30 EST.
        DaylightSavingCase{"spring",
                           utc(2026, 3, 9, 3, 30),
                           {{"2026-03-07", utc(2026, 3, 8, 4, 30), "Yest."},
                            {"2026-03-06", utc(2026, 3, 7, 4, 30), "Fri"},
                            {"2026-03-02", utc(2026, 3, 3, 4, 30), "Mon"}}},
        // 23:30 EST on November 1, a day of 25 hours: 24 hours back is still today.
        DaylightSavingCase{"autumn",
                           utc(2026, 11, 2, 4, 30),
                           {{"2026-10-31", utc(2026, 11, 1, 3, 30), "Yest."},
                            {"2026-10-30", utc(2026, 10, 31, 3, 30), "Fri"}}},
        // 02:30 on March 9: March 8 has no 02:30, so its moment moves past the gap.
        DaylightSavingCase{"skipped wall time",
                           utc(2026, 3, 9, 6, 30),
                           {{"2026-03-08", utc(2026, 3, 8, 7, 30), "Yest."},
                            {"2026-03-07", utc(2026, 3, 7, 7, 30), "Sat"}}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

// Reads through to a real store, noting which days were read; a test can
// act right after a read, before the reader has used what it read.
class ReadWatchingStore final : public DefaultsStore {
 public:
  explicit ReadWatchingStore(DefaultsStore& inner) : inner_(inner) {}

  std::vector<std::string> takeReads() {
    std::lock_guard lock(mutex_);
    return std::exchange(reads_, {});
  }
  std::function<void(std::string_view key)> afterRead;

  std::int64_t integerForKey(std::string_view key) const override {
    return inner_.integerForKey(key);
  }
  double doubleForKey(std::string_view key) const override { return inner_.doubleForKey(key); }
  bool boolForKey(std::string_view key) const override { return inner_.boolForKey(key); }
  std::optional<std::string> stringForKey(std::string_view key) const override {
    return inner_.stringForKey(key);
  }
  std::optional<std::string> dataForKey(std::string_view key) const override {
    {
      std::lock_guard lock(mutex_);
      reads_.emplace_back(key);
    }
    auto data = inner_.dataForKey(key);
    if (afterRead) afterRead(key);
    return data;
  }
  bool hasKey(std::string_view key) const override { return inner_.hasKey(key); }
  void setInteger(std::int64_t value, std::string_view key) override {
    inner_.setInteger(value, key);
  }
  void setDouble(double value, std::string_view key) override { inner_.setDouble(value, key); }
  void setBool(bool value, std::string_view key) override { inner_.setBool(value, key); }
  void setString(std::string_view value, std::string_view key) override {
    inner_.setString(value, key);
  }
  void setData(std::string_view bytes, std::string_view key) override {
    inner_.setData(bytes, key);
  }
  void removeObjectForKey(std::string_view key) override { inner_.removeObjectForKey(key); }
  Subscription observeChanges(ChangeObserver observer) override {
    return inner_.observeChanges(std::move(observer));
  }

 private:
  DefaultsStore& inner_;
  mutable std::mutex mutex_;
  mutable std::vector<std::string> reads_;
};

class HistoryCacheTest : public HistoryAnalyticsTest {
 protected:
  void SetUp() override {
    for (int offset = 0; offset < 95; offset += 1 + offset % 3) {
      storeTokens(offset, 100 + 37 * offset, (offset * 5) % 24);
    }
  }
  // What a run that starts from storage alone publishes.
  HistoryFigures fresh(TimePoint at) {
    return HistoryAnalytics(store, calendar).compute(at, 321, snapshot);
  }

  const std::vector<ActivitySession> snapshot{sessionAt(now - 10min, 321)};
};

TEST_F(HistoryCacheTest, AKeptRunPublishesWhatAFreshRunWould) {
  struct Step {
    const char* name;
    std::function<void(TimePoint&)> change;
  };
  const Step steps[] = {
      {"nothing", [](TimePoint&) {}},
      {"a day overwritten", [this](TimePoint&) { storeTokens(3, 7777, 7); }},
      {"a day added", [this](TimePoint&) { storeTokens(2, 50, 22); }},
      {"a day removed", [this](TimePoint&) { store.removeObjectForKey(sessionsKey(dayKey(3))); }},
      {"a day corrupted", [this](TimePoint&) { store.setData("[{]", sessionsKey(dayKey(2))); }},
      {"a corrupt day repaired", [this](TimePoint&) { storeTokens(2, 60, 1); }},
      {"a day stored as a number",
       [this](TimePoint&) { store.setInteger(5, sessionsKey(dayKey(1))); }},
      {"a day emptied", [this](TimePoint&) { store.setData("[]", sessionsKey(dayKey(4))); }},
      {"today rewritten", [this](TimePoint&) { storeTokens(0, 5000, 15); }},
      {"the same bytes again", [this](TimePoint&) { storeTokens(0, 5000, 15); }},
      {"other keys",
       [this](TimePoint&) {
         store.setInteger(30'000, "noeda.dailyTokenBaseline");
         store.setInteger(40, "noeda.recovery." + dayKey(0));
       }},
      {"the next day", [](TimePoint& at) { at += kDay; }},
      {"a write after the day changed", [this](TimePoint&) { storeTokens(0, 1, 2); }},
      {"a day at the edge of the ninety", [this](TimePoint&) { storeTokens(88, 9000, 3); }},
      {"the day after next", [](TimePoint& at) { at += kDay + 5h; }},
  };
  HistoryAnalytics kept(store, calendar);
  TimePoint at = now;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    kept.compute(at, 321, snapshot);  // fills the cache before the change
    step.change(at);
    EXPECT_EQ(kept.compute(at, 321, snapshot), fresh(at));
  }
}

TEST_F(HistoryCacheTest, ARunReadsOnlyTheDaysWrittenSinceTheLastOne) {
  ReadWatchingStore counting(store);
  HistoryAnalytics kept(counting, calendar);
  kept.compute(now, 0, {});
  EXPECT_EQ(counting.takeReads().size(), 90u);
  kept.compute(now + 1min, 0, {});
  EXPECT_THAT(counting.takeReads(), ElementsAre());

  storeTokens(0, 10);
  storeTokens(40, 10);
  store.setInteger(7, "noeda.recovery." + dayKey(0));
  kept.compute(now + 2min, 0, {});
  EXPECT_THAT(counting.takeReads(),
              ::testing::UnorderedElementsAre(sessionsKey(dayKey(0)), sessionsKey(dayKey(40))));
  // A new day brings one day that was never read.
  kept.compute(now + kDay, 0, {});
  EXPECT_THAT(counting.takeReads(), ElementsAre(sessionsKey(dayKey(-1))));
}

TEST_F(HistoryCacheTest, AWriteBetweenReadingAndKeepingADayIsNotLost) {
  ReadWatchingStore watching(store);
  HistoryAnalytics kept(watching, calendar);
  const std::string raced = sessionsKey(dayKey(3));
  bool written = false;
  watching.afterRead = [&](std::string_view key) {
    if (key != raced || written) return;
    written = true;
    storeTokens(3, 4444, 4);
  };
  const HistoryFigures during = kept.compute(now, 321, snapshot);
  ASSERT_TRUE(written);
  EXPECT_EQ(during.extendedHistory[2].tokens, 100 + 37 * 3);  // what was read
  EXPECT_EQ(kept.compute(now, 321, snapshot), fresh(now));
}

TEST_F(HistoryCacheTest, WritesDuringRunsNeverLeaveAStaleDay) {
  HistoryAnalytics kept(store, calendar);
  std::atomic<bool> writing{true};
  std::vector<std::thread> readers;
  for (int i = 0; i < 2; ++i) {
    readers.emplace_back([&] {
      while (writing) kept.compute(now, 321, snapshot);
    });
  }
  for (int round = 0; round < 2000; ++round) {
    const int offset = (round * 7) % 31;
    switch (round % 4) {
      case 0:
        store.removeObjectForKey(sessionsKey(dayKey(offset)));
        break;
      case 1:
        store.setData("{", sessionsKey(dayKey(offset)));
        break;
      default:
        storeTokens(offset, round + 1, round % 24);
    }
    if (round % 16 == 0) std::this_thread::yield();
  }
  writing = false;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(kept.compute(now, 321, snapshot), fresh(now));
}

}  // namespace
}  // namespace noeda
