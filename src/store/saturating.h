#pragma once

#include <cstdint>
#include <limits>

namespace noeda {

// Stored days are outside input: sums of damaged token counts stop at the
// integer limits instead of overflowing.
inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b < 0 ? std::numeric_limits<std::int64_t>::min()
               : std::numeric_limits<std::int64_t>::max();
}

}  // namespace noeda
