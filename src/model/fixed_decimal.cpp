#include "model/fixed_decimal.h"

#include <charconv>

namespace noeda {

std::string fixedDecimal(double value, int digits) {
  // to_chars converts as printf does in the "C" locale, and never reads the
  // process's locale, so an exported file reads the same everywhere.
  // Room for the largest double written out in full, plus the decimals.
  char text[400];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits);
  if (error != std::errc{}) return {};
  return std::string(text, end);
}

}  // namespace noeda
