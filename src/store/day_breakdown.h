#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/activity_session.h"
#include "runtime/calendar.h"
#include "store/load_metrics.h"

namespace noeda {

// What the exports tell about one day's sessions.
struct DayBreakdown {
  TokensByType weightedByType;  // only the types the day has
  std::int64_t rawTokens = 0;
  std::int64_t sessionCount = 0;
  // The clock hour (of the start) and the application with the largest
  // weighted sum; none for a day without sessions.
  std::optional<std::int64_t> peakHour;
  std::optional<std::string> topApp;

  std::int64_t weighted(TokenType type) const;
};

// Ties go to the earlier hour, and to the application whose first session
// comes first in the list.
DayBreakdown breakDown(std::span<const ActivitySession> sessions, const Calendar& calendar);

}  // namespace noeda
