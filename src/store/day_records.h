#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/time.h"

namespace noeda {

// The records of the day store's published figures.

struct HistoryDay {
  TimePoint date;
  std::string label;
  std::int64_t tokens = 0;
  bool isToday = false;
  friend bool operator==(const HistoryDay&, const HistoryDay&) = default;
};

struct WeeklyBar {
  std::string label;
  std::int64_t tokens = 0;
  bool isToday = false;
  friend bool operator==(const WeeklyBar&, const WeeklyBar&) = default;
};

struct PeakHour {
  std::int64_t hour = 0;  // 0 to 23
  std::string label;
  friend bool operator==(const PeakHour&, const PeakHour&) = default;
};

struct WeekOverWeek {
  std::int64_t thisWeek = 0;
  std::int64_t lastWeek = 0;
  double change = 0.0;  // a fraction: 0.25 is +25 %
  friend bool operator==(const WeekOverWeek&, const WeekOverWeek&) = default;
};

struct HourBucket {
  std::int64_t hour = 0;  // 0 to 23
  std::string label;
  std::int64_t tokens = 0;
  friend bool operator==(const HourBucket&, const HourBucket&) = default;
};

// Everything one history computation publishes, in one value, so the main
// thread can assign it in one task.
struct HistoryFigures {
  std::vector<HistoryDay> historicalDays;   // first eight of extendedHistory
  std::vector<HistoryDay> extendedHistory;  // ninety days, today first
  std::vector<WeeklyBar> weeklyData;        // oldest first, today last
  std::optional<PeakHour> peakHourData;
  std::optional<WeekOverWeek> weekOverWeekData;
  std::optional<std::string> peakDayOfWeek;
  std::int64_t cachedVelocity = 0;
  std::vector<HourBucket> cachedHourlyBuckets;
  friend bool operator==(const HistoryFigures&, const HistoryFigures&) = default;
};

}  // namespace noeda
