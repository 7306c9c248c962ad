#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace noeda {

// A token figure computed in doubles, truncated toward zero; values beyond
// the integer range (or NaN) stop at its ends instead of being undefined.
inline std::int64_t truncatedTokens(double value) {
  constexpr double limit = 9.2e18;  // just inside int64
  if (std::isnan(value)) return 0;
  if (value >= limit) return std::numeric_limits<std::int64_t>::max();
  if (value <= -limit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::trunc(value));
}

}  // namespace noeda
