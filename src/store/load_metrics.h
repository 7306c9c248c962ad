#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/activity_session.h"
#include "model/token_type.h"
#include "runtime/calendar.h"
#include "store/day_records.h"

namespace noeda {

using TokensByType = std::unordered_map<TokenType, std::int64_t>;

// "12 AM" for 0, "9 AM", "12 PM" for 12, "3 PM" for 15.
std::string hourLabel(std::int64_t hour);

// Today's net total over the daily baseline, at most 1.
double contextSaturation(std::int64_t totalWeighted, std::int64_t dailyBaseline);

// The evenness of today's mix of token types, 0 to 1 (normalised entropy).
double temperature(const TokensByType& tokensByType);

// Weighted tokens of the sessions that started in the hour before now.
std::int64_t computeVelocity(const std::vector<ActivitySession>& sessions, TimePoint now);

// The last `last` clock hours, oldest first, with the weighted tokens of the
// sessions started in each (matched by hour number only).
std::vector<HourBucket> computeHourlyBuckets(std::int64_t last,
                                             const std::vector<ActivitySession>& sessions,
                                             TimePoint now, const Calendar& calendar);

}  // namespace noeda
