#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/activity_session.h"
#include "runtime/calendar.h"
#include "store/day_records.h"
#include "store/load_metrics.h"

namespace noeda {

// Today's figures as the summary shows them.
struct SummaryFigures {
  std::string date;  // today in the locale's medium style
  std::span<const ActivitySession> sessions;
  std::int64_t totalWeighted = 0;
  TokensByType tokensByType;
  double contextSaturation = 0.0;  // fractions, 0.34 is 34 %
  double temperature = 0.0;
  std::int64_t cachedVelocity = 0;
  std::optional<WeekOverWeek> weekOverWeek;
};

// Lines joined by line feeds, none at the end. The peak hour and top app
// come from `sessions`, in the calendar's clock hours.
std::string markdownSummary(const SummaryFigures& figures, const Calendar& calendar);

// Outside text (an application name) that stays plain text on its line:
// ill-formed UTF-8 replaced by U+FFFD, control characters by spaces, and
// a backslash before each character that makes table cells or emphasis.
std::string markdownText(std::string_view text);

// "**Week-over-week:** ↑+12%  (41.0k this week vs 36.6k last week)".
std::string weekOverWeekLine(const WeekOverWeek& week);

}  // namespace noeda
