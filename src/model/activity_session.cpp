#include "model/activity_session.h"

#include <cmath>
#include <limits>
#include <utility>

namespace noeda {

std::int64_t ActivitySession::weightedTokens() const {
  const double product = weight(tokenType) * static_cast<double>(rawTokens);
  // A stored day is outside input: a damaged rawTokens near the integer
  // limit must give a large figure, not undefined behaviour.
  constexpr double kLimit = 9.223372036854775807e18;
  if (!(std::fabs(product) < kLimit)) {
    return product < 0 ? std::numeric_limits<std::int64_t>::min()
                       : std::numeric_limits<std::int64_t>::max();
  }
  return static_cast<std::int64_t>(product);
}

double ActivitySession::duration() const {
  // Stored times reach some 250 years either side of the reference date, so
  // the nanosecond difference of two of them can overflow 64 bits; then each
  // end goes to seconds first, at most about a microsecond off.
  Clock::rep difference = 0;
  if (!__builtin_sub_overflow(endTime.time_since_epoch().count(),
                              startTime.time_since_epoch().count(), &difference)) {
    return Seconds(Clock::duration(difference)).count();
  }
  return Seconds(endTime.time_since_epoch()).count() -
         Seconds(startTime.time_since_epoch()).count();
}

ActivitySession makeActivitySession(std::string appBundleID, std::string appName,
                                    TokenType tokenType, TimePoint startTime, TimePoint endTime,
                                    std::int64_t rawTokens) {
  return ActivitySession{
      Uuid::random(), std::move(appBundleID), std::move(appName), tokenType, startTime, endTime,
      rawTokens};
}

}  // namespace noeda
