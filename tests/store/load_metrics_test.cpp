#include "store/load_metrics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "figure_printers.h"
#include "history_fixtures.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::sessionAt;
using test::utc;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST(LoadMetricsTest, HourLabelsUseTwelveHourClock) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "12 AM"},  {1, "1 AM"},  {9, "9 AM"},  {11, "11 AM"},
      {12, "12 PM"}, {13, "1 PM"}, {15, "3 PM"}, {23, "11 PM"},
  };
  for (const auto& [hour, label] : cases) EXPECT_EQ(hourLabel(hour), label) << hour;
}

TEST(LoadMetricsTest, SaturationIsTheShareOfTheBaselineCappedAtOne) {
  EXPECT_DOUBLE_EQ(contextSaturation(12'500, 25'000), 0.5);
  EXPECT_DOUBLE_EQ(contextSaturation(40'000, 25'000), 1.0);
  EXPECT_DOUBLE_EQ(contextSaturation(0, 25'000), 0.0);
  EXPECT_DOUBLE_EQ(contextSaturation(3'000, 10'000), 0.3);
}

TEST(LoadMetricsTest, TemperatureIsTheEvennessOfTheTypeMix) {
  struct Case {
    TokensByType tokens;
    double expected;
  };
  const Case cases[] = {
      {{}, 0.0},
      {{{TokenType::reasoning, 500}, {TokenType::output, 500}}, 0.5},
      {{{TokenType::reasoning, 7},
        {TokenType::output, 7},
        {TokenType::input, 7},
        {TokenType::ai, 7}},
       1.0},
      {{{TokenType::ai, 10}}, 0.0},
      // Types present at zero and a day too small to count.
      {{{TokenType::ai, 10}, {TokenType::input, 0}}, 0.0},
      {{{TokenType::reasoning, 0}, {TokenType::output, 0}}, 0.0},
      // Three equal shares: log2(3) / 2.
      {{{TokenType::reasoning, 1}, {TokenType::output, 1}, {TokenType::input, 1}},
       0.7924812503605781},
  };
  for (const Case& c : cases) EXPECT_NEAR(temperature(c.tokens), c.expected, 1e-12);
}

TEST(LoadMetricsTest, VelocityCountsWholeSessionsStartedWithinTheLastHour) {
  const TimePoint now = utc(2026, 6, 10, 15, 0);
  ActivitySession longOne = sessionAt(now - 61min, 400);
  longOne.endTime = now - 1min;  // ended a minute ago, but started too early
  const std::vector<ActivitySession> sessions{longOne,
                                              sessionAt(now - 59min, 120, TokenType::reasoning),
                                              sessionAt(now - 60min, 5), sessionAt(now - 1s, 7)};
  EXPECT_EQ(computeVelocity(sessions, now), 360 + 5 + 7);
  EXPECT_EQ(computeVelocity({}, now), 0);
}

std::vector<std::int64_t> hoursOf(const std::vector<HourBucket>& buckets) {
  std::vector<std::int64_t> hours;
  for (const HourBucket& bucket : buckets) hours.push_back(bucket.hour);
  return hours;
}

std::vector<std::int64_t> tokensOf(const std::vector<HourBucket>& buckets) {
  std::vector<std::int64_t> tokens;
  for (const HourBucket& bucket : buckets) tokens.push_back(bucket.tokens);
  return tokens;
}

TEST(LoadMetricsTest, EightBucketsEndWithTheCurrentHourAndMatchByHourNumber) {
  const Calendar calendar("UTC", "en_US");
  const TimePoint now = utc(2026, 6, 10, 3, 30);
  const std::vector<ActivitySession> sessions{
      sessionAt(utc(2026, 6, 10, 0, 5), 10), sessionAt(utc(2026, 6, 10, 2, 59), 20),
      sessionAt(utc(2026, 6, 10, 3, 29), 30), sessionAt(utc(2026, 6, 10, 3, 1), 1),
      // Yesterday's 1 AM is not in the window, but its hour number is.
      sessionAt(utc(2026, 6, 9, 1, 0), 100), sessionAt(utc(2026, 6, 9, 12, 0), 1000)};
  const auto buckets = computeHourlyBuckets(8, sessions, now, calendar);
  EXPECT_THAT(hoursOf(buckets), ElementsAre(20, 21, 22, 23, 0, 1, 2, 3));
  EXPECT_THAT(tokensOf(buckets), ElementsAre(0, 0, 0, 0, 10, 100, 20, 31));
  EXPECT_EQ(buckets.front(), (HourBucket{20, "8 PM", 0}));
  EXPECT_EQ(buckets.back(), (HourBucket{3, "3 AM", 31}));
}

TEST(LoadMetricsTest, ASessionCountsInFullInTheHourItStarted) {
  const Calendar calendar("UTC", "en_US");
  const auto buckets =
      computeHourlyBuckets(8, {sessionAt(utc(2026, 6, 10, 14, 55), 40, TokenType::reasoning)},
                           utc(2026, 6, 10, 16, 10), calendar);
  ASSERT_EQ(buckets.size(), 8u);
  EXPECT_EQ(buckets[5], (HourBucket{14, "2 PM", 120}));
}

TEST(LoadMetricsTest, NoBucketsForNoHours) {
  const Calendar calendar("UTC", "en_US");
  const std::vector<ActivitySession> sessions{sessionAt(utc(2026, 6, 10, 3, 0), 10)};
  EXPECT_TRUE(computeHourlyBuckets(0, sessions, utc(2026, 6, 10, 3, 30), calendar).empty());
  EXPECT_TRUE(computeHourlyBuckets(-1, sessions, utc(2026, 6, 10, 3, 30), calendar).empty());
  EXPECT_EQ(computeHourlyBuckets(1, sessions, utc(2026, 6, 10, 3, 30), calendar),
            (std::vector<HourBucket>{{3, "3 AM", 10}}));
}

// November 1, 2026: 1 AM comes twice in New York (EDT, then EST).
TEST(LoadMetricsTest, ARepeatedClockHourGivesTwoBucketsWithTheSameTotal) {
  const Calendar newYork("America/New_York", "en_US");
  const TimePoint now = utc(2026, 11, 1, 6, 30);  // the second 1:30
  const std::vector<ActivitySession> sessions{sessionAt(utc(2026, 11, 1, 5, 10), 100),  // 1:10 EDT
                                              sessionAt(utc(2026, 11, 1, 6, 10), 50),   // 1:10 EST
                                              sessionAt(utc(2026, 11, 1, 4, 20), 7)};   // 0:20
  const auto buckets = computeHourlyBuckets(8, sessions, now, newYork);
  EXPECT_THAT(hoursOf(buckets), ElementsAre(19, 20, 21, 22, 23, 0, 1, 1));
  EXPECT_THAT(tokensOf(buckets), ElementsAre(0, 0, 0, 0, 0, 7, 150, 150));
}

// March 8, 2026: New York skips from 2:00 to 3:00.
TEST(LoadMetricsTest, ASkippedClockHourHasNoBucket) {
  const Calendar newYork("America/New_York", "en_US");
  const TimePoint now = utc(2026, 3, 8, 8, 30);                                        // 4:30 EDT
  const std::vector<ActivitySession> sessions{sessionAt(utc(2026, 3, 8, 6, 59), 11),   // 1:59 EST
                                              sessionAt(utc(2026, 3, 8, 7, 0), 22),    // 3:00 EDT
                                              sessionAt(utc(2026, 3, 8, 8, 15), 33)};  // 4:15 EDT
  const auto buckets = computeHourlyBuckets(8, sessions, now, newYork);
  EXPECT_THAT(hoursOf(buckets), ElementsAre(20, 21, 22, 23, 0, 1, 3, 4));
  EXPECT_THAT(tokensOf(buckets), ElementsAreArray({0, 0, 0, 0, 0, 11, 22, 33}));
  EXPECT_EQ(buckets[6].label, "3 AM");
}

}  // namespace
}  // namespace noeda
