#include "model/format.h"

#include <cstdio>

namespace noeda {

std::string formatK(std::int64_t n) {
  if (n < 1000) return std::to_string(n);
  char text[32];
  // The quotient's rounding is printf's, on the double: 1050 gives "1.1k".
  const int length = std::snprintf(text, sizeof text, "%.1fk", static_cast<double>(n) / 1000.0);
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace noeda
