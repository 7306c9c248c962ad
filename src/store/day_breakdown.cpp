#include "store/day_breakdown.h"

#include <array>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/saturating.h"

namespace noeda {
namespace {

std::optional<std::int64_t> peakHourOf(std::span<const ActivitySession> sessions,
                                       const Calendar& calendar) {
  std::array<std::int64_t, 24> sums{};
  std::array<bool, 24> seen{};
  for (const ActivitySession& session : sessions) {
    const auto hour = static_cast<std::size_t>(calendar.hour(session.startTime));
    sums[hour] = saturatingAdd(sums[hour], session.weightedTokens());
    seen[hour] = true;
  }
  // Ascending, replacing only on a strictly greater sum.
  std::optional<std::int64_t> best;
  for (std::size_t hour = 0; hour < sums.size(); ++hour) {
    if (seen[hour] && (!best || sums[hour] > sums[static_cast<std::size_t>(*best)])) {
      best = static_cast<std::int64_t>(hour);
    }
  }
  return best;
}

std::optional<std::string> topAppOf(std::span<const ActivitySession> sessions) {
  // In order of first appearance, so the result never depends on hashing.
  std::vector<std::pair<std::string_view, std::int64_t>> sums;
  std::unordered_map<std::string_view, std::size_t> indexOf;
  for (const ActivitySession& session : sessions) {
    const auto [found, added] = indexOf.try_emplace(session.appName, sums.size());
    if (added) sums.emplace_back(session.appName, 0);
    auto& sum = sums[found->second].second;
    sum = saturatingAdd(sum, session.weightedTokens());
  }
  const std::pair<std::string_view, std::int64_t>* best = nullptr;
  for (const auto& entry : sums) {
    if (!best || entry.second > best->second) best = &entry;
  }
  if (!best) return std::nullopt;
  return std::string(best->first);
}

}  // namespace

std::int64_t DayBreakdown::weighted(TokenType type) const {
  const auto found = weightedByType.find(type);
  return found == weightedByType.end() ? 0 : found->second;
}

DayBreakdown breakDown(std::span<const ActivitySession> sessions, const Calendar& calendar) {
  DayBreakdown day;
  for (const ActivitySession& session : sessions) {
    auto& typeSum = day.weightedByType[session.tokenType];
    typeSum = saturatingAdd(typeSum, session.weightedTokens());
    day.rawTokens = saturatingAdd(day.rawTokens, session.rawTokens);
  }
  day.sessionCount = static_cast<std::int64_t>(sessions.size());
  day.peakHour = peakHourOf(sessions, calendar);
  day.topApp = topAppOf(sessions);
  return day;
}

}  // namespace noeda
