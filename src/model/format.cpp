#include "model/format.h"

#include "model/fixed_decimal.h"

namespace noeda {

std::string formatK(std::int64_t n) {
  if (n < 1000) return std::to_string(n);
  // The quotient's rounding is printf's "%.1f", on the double: 1050 gives
  // "1.1k". Not printf itself: the Qt shell sets the user's locale, and the
  // decimal point must not become a comma.
  return fixedDecimal(static_cast<double>(n) / 1000.0, 1) + "k";
}

}  // namespace noeda
