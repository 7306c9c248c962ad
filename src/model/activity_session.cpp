#include "model/activity_session.h"

#include <cmath>
#include <limits>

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

double ActivitySession::duration() const { return Seconds(endTime - startTime).count(); }

}  // namespace noeda
