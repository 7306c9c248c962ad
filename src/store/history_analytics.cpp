#include "store/history_analytics.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "store/day_names.h"
#include "store/load_metrics.h"
#include "store/saturating.h"
#include "store/stored_day_cache.h"

namespace noeda {
namespace {

constexpr int kPeakHourDays = 30;
constexpr std::size_t kShortHistory = 8;
constexpr std::size_t kWeekEntries = 7;
constexpr std::size_t kWeekOverWeekMinimum = 8;
constexpr std::int64_t kHourlyBuckets = 8;

// One computable offset of the ninety days, with what storage holds for it.
struct Day {
  int offset = 0;
  TimePoint date;
  DayNames::Names names;
  StoredDaySummary stored;
};

std::vector<HistoryDay> extendedHistory(const std::vector<Day>& days, std::int64_t currentTotal) {
  std::vector<HistoryDay> history;
  for (const Day& day : days) {
    if (day.offset == 0) {
      // Today comes from the snapshot, net of recovery, and is always shown.
      history.push_back({day.date, "Today", currentTotal, true});
    } else if (day.stored.decoded && day.stored.total > 0) {
      history.push_back(
          {day.date, day.offset == 1 ? "Yest." : day.names.weekdayLabel, day.stored.total, false});
    }
  }
  return history;
}

std::vector<WeeklyBar> weeklyBars(const std::vector<HistoryDay>& history) {
  const std::size_t count = std::min(kWeekEntries, history.size());
  std::vector<WeeklyBar> bars;
  bars.reserve(count);
  for (std::size_t i = count; i-- > 0;) {
    bars.push_back({history[i].label, history[i].tokens, history[i].isToday});
  }
  return bars;
}

// Visits in ascending order and replaces only on a strictly greater average,
// so a tie goes to the lowest number.
template <std::size_t N>
std::optional<std::size_t> bestAverage(const std::array<std::int64_t, N>& totals,
                                       const std::array<std::int64_t, N>& counts) {
  std::optional<std::size_t> best;
  std::int64_t bestAverage = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (counts[i] == 0) continue;
    const std::int64_t average = totals[i] / counts[i];
    if (!best || average > bestAverage) {
      best = i;
      bestAverage = average;
    }
  }
  return best;
}

std::optional<PeakHour> peakHour(const std::vector<Day>& days) {
  std::array<std::int64_t, 24> totals{};
  std::array<std::int64_t, 24> dayCounts{};
  for (const Day& day : days) {
    // Today too, as last stored, not from the snapshot.
    if (day.offset >= kPeakHourDays || !day.stored.decoded) continue;
    for (std::size_t hour = 0; hour < totals.size(); ++hour) {
      if (day.stored.hourTotals[hour] <= 0) continue;
      totals[hour] = saturatingAdd(totals[hour], day.stored.hourTotals[hour]);
      ++dayCounts[hour];
    }
  }
  const auto best = bestAverage(totals, dayCounts);
  if (!best) return std::nullopt;
  const auto hour = static_cast<std::int64_t>(*best);
  return PeakHour{hour, hourLabel(hour)};
}

std::int64_t sumTokens(const std::vector<HistoryDay>& history, std::size_t begin, std::size_t end) {
  std::int64_t sum = 0;
  for (std::size_t i = begin; i < end; ++i) sum = saturatingAdd(sum, history[i].tokens);
  return sum;
}

// Counted in entries with data, not in calendar weeks.
std::optional<WeekOverWeek> weekOverWeek(const std::vector<HistoryDay>& history) {
  if (history.size() < kWeekOverWeekMinimum) return std::nullopt;
  const std::int64_t thisWeek = sumTokens(history, 0, kWeekEntries);
  const std::int64_t lastWeek =
      sumTokens(history, kWeekEntries, std::min(history.size(), 2 * kWeekEntries));
  if (lastWeek < 1) return std::nullopt;
  const double change = (static_cast<double>(thisWeek) - static_cast<double>(lastWeek)) /
                        static_cast<double>(lastWeek);
  return WeekOverWeek{thisWeek, lastWeek, change};
}

std::optional<std::string> peakDayOfWeek(const std::vector<HistoryDay>& history,
                                         const Calendar& calendar) {
  std::array<std::int64_t, 7> totals{};
  std::array<std::int64_t, 7> counts{};
  for (const HistoryDay& day : history) {
    if (day.tokens < 1) continue;
    const auto index = static_cast<std::size_t>(calendar.weekday(day.date) - 1);
    totals[index] = saturatingAdd(totals[index], day.tokens);
    ++counts[index];
  }
  const auto best = bestAverage(totals, counts);
  const auto& names = calendar.weekdaySymbols();
  if (!best || *best >= names.size()) return std::nullopt;
  return names[*best];
}

}  // namespace

struct HistoryAnalytics::Impl {
  Impl(DefaultsStore& defaults, const Calendar& theCalendar)
      : calendar(theCalendar), names(theCalendar), stored(defaults, theCalendar) {}

  const Calendar& calendar;
  DayNames names;
  StoredDayCache stored;
};

HistoryAnalytics::HistoryAnalytics(DefaultsStore& defaults, const Calendar& calendar)
    : impl_(std::make_unique<Impl>(defaults, calendar)) {}

HistoryAnalytics::~HistoryAnalytics() = default;

HistoryFigures HistoryAnalytics::compute(TimePoint now, std::int64_t currentTotal,
                                         const std::vector<ActivitySession>& sessions) const {
  std::vector<Day> days;
  days.reserve(historyDayCount);
  for (int offset = 0; offset < historyDayCount; ++offset) {
    const auto date = impl_->calendar.addingDays(-offset, now);
    if (!date) continue;
    days.push_back({offset, *date, impl_->names.namesFor(*date), {}});
  }
  // Every day is read once for both figures: today for the peak hour only.
  std::vector<std::string> keys;
  keys.reserve(days.size());
  for (const Day& day : days) keys.push_back(day.names.sessionsKey);
  const auto summaries = impl_->stored.summaries(keys);
  for (std::size_t i = 0; i < days.size(); ++i) days[i].stored = summaries[i];

  HistoryFigures figures;
  figures.extendedHistory = extendedHistory(days, currentTotal);
  const auto& history = figures.extendedHistory;
  figures.historicalDays.assign(
      history.begin(),
      history.begin() + static_cast<std::ptrdiff_t>(std::min(kShortHistory, history.size())));
  figures.weeklyData = weeklyBars(history);
  figures.peakHourData = peakHour(days);
  figures.weekOverWeekData = weekOverWeek(history);
  figures.peakDayOfWeek = peakDayOfWeek(history, impl_->calendar);
  figures.cachedVelocity = computeVelocity(sessions, now);
  figures.cachedHourlyBuckets =
      computeHourlyBuckets(kHourlyBuckets, sessions, now, impl_->calendar);
  return figures;
}

}  // namespace noeda
