#include "store/load_metrics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "store/saturating.h"

namespace noeda {

std::string hourLabel(std::int64_t hour) {
  if (hour == 0) return "12 AM";
  if (hour < 12) return std::to_string(hour) + " AM";
  if (hour == 12) return "12 PM";
  return std::to_string(hour - 12) + " PM";
}

double contextSaturation(std::int64_t totalWeighted, std::int64_t dailyBaseline) {
  return std::min(static_cast<double>(totalWeighted) / static_cast<double>(dailyBaseline), 1.0);
}

double temperature(const TokensByType& tokensByType) {
  double total = 0.0;
  for (const auto& [type, tokens] : tokensByType) total += static_cast<double>(tokens);
  if (total < 1.0) return 0.0;
  double entropy = 0.0;
  for (TokenType type : allTokenTypes) {
    const auto found = tokensByType.find(type);
    const double share =
        found == tokensByType.end() ? 0.0 : static_cast<double>(found->second) / total;
    if (share > 0.0) entropy -= share * std::log2(share);
  }
  const double evenness = entropy / std::log2(static_cast<double>(allTokenTypes.size()));
  return std::clamp(evenness, 0.0, 1.0);
}

std::int64_t computeVelocity(const std::vector<ActivitySession>& sessions, TimePoint now) {
  const TimePoint cutoff = now - std::chrono::hours{1};
  std::int64_t velocity = 0;
  for (const ActivitySession& session : sessions) {
    // Counted whole by its start, however long it ran.
    if (session.startTime >= cutoff) velocity = saturatingAdd(velocity, session.weightedTokens());
  }
  return velocity;
}

std::vector<HourBucket> computeHourlyBuckets(std::int64_t last,
                                             const std::vector<ActivitySession>& sessions,
                                             TimePoint now, const Calendar& calendar) {
  std::vector<HourBucket> buckets;
  if (last <= 0) return buckets;
  std::vector<int> hours;
  hours.reserve(static_cast<std::size_t>(last));
  // By hour number: an hour repeated by a daylight-saving change shows twice
  // with the same total, a skipped one not at all.
  std::map<int, std::int64_t> totals;
  for (std::int64_t k = last - 1; k >= 0; --k) {
    const int hour = calendar.hour(now - std::chrono::hours{k});
    hours.push_back(hour);
    totals.emplace(hour, 0);
  }
  for (const ActivitySession& session : sessions) {
    const auto found = totals.find(calendar.hour(session.startTime));
    if (found != totals.end())
      found->second = saturatingAdd(found->second, session.weightedTokens());
  }
  buckets.reserve(hours.size());
  for (int hour : hours) buckets.push_back({hour, hourLabel(hour), totals[hour]});
  return buckets;
}

}  // namespace noeda
