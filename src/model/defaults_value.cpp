#include "model/defaults_value.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <type_traits>

namespace noeda {

namespace {

// Optional sign, at least one digit, then optionally '.' and at least one
// digit. Split so each reader can parse the part it needs exactly.
struct NumericText {
  bool negative = false;
  std::string_view integerDigits;
  std::string_view unsignedText;  // digits and fraction, without the sign
};

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<NumericText> parseNumericText(std::string_view text) {
  NumericText result;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    result.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  result.unsignedText = text;
  const std::size_t dot = text.find('.');
  result.integerDigits = text.substr(0, dot);
  if (!allDigits(result.integerDigits)) return std::nullopt;
  if (dot != std::string_view::npos && !allDigits(text.substr(dot + 1))) return std::nullopt;
  return result;
}

std::int64_t integerFromText(std::string_view text) {
  const auto numeric = parseNumericText(text);
  if (!numeric) return 0;
  // Parsed with its sign so that the most negative value fits.
  std::string digits;
  if (numeric->negative) digits.push_back('-');
  digits.append(numeric->integerDigits);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return value;
}

std::optional<double> doubleFromText(std::string_view text) {
  const auto numeric = parseNumericText(text);
  if (!numeric) return std::nullopt;
  double value = 0.0;
  const char* first = numeric->unsignedText.data();
  const char* last = first + numeric->unsignedText.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (error != std::errc() || end != last) return std::nullopt;
  return numeric->negative ? -value : value;
}

bool equalsIgnoringCase(std::string_view text, std::string_view lowercase) {
  if (text.size() != lowercase.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowercase[i]) return false;
  }
  return true;
}

std::int64_t integerFromDouble(double value) {
  // Both bounds are exact powers of two; NaN fails the comparison.
  constexpr double lower = -9223372036854775808.0;
  constexpr double upper = 9223372036854775808.0;
  if (!(value >= lower && value < upper)) return 0;
  return static_cast<std::int64_t>(value);
}

std::string decimalText(double value) {
  // Fixed notation of the largest double needs 309 digits before the point;
  // the smallest subnormal needs 324 after it.
  std::array<char, 400> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::int64_t readInteger(const DefaultsValue* value) {
  if (value == nullptr) return 0;
  return std::visit(
      [](const auto& stored) -> std::int64_t {
        using T = std::decay_t<decltype(stored)>;
        if constexpr (std::is_same_v<T, std::int64_t>) {
          return stored;
        } else if constexpr (std::is_same_v<T, double>) {
          return integerFromDouble(stored);
        } else if constexpr (std::is_same_v<T, bool>) {
          return stored ? 1 : 0;
        } else if constexpr (std::is_same_v<T, std::string>) {
          return integerFromText(stored);
        } else {
          return 0;
        }
      },
      *value);
}

double readDouble(const DefaultsValue* value) {
  if (value == nullptr) return 0.0;
  return std::visit(
      [](const auto& stored) -> double {
        using T = std::decay_t<decltype(stored)>;
        if constexpr (std::is_same_v<T, std::int64_t>) {
          return static_cast<double>(stored);
        } else if constexpr (std::is_same_v<T, double>) {
          return stored;
        } else if constexpr (std::is_same_v<T, bool>) {
          return stored ? 1.0 : 0.0;
        } else if constexpr (std::is_same_v<T, std::string>) {
          return doubleFromText(stored).value_or(0.0);
        } else {
          return 0.0;
        }
      },
      *value);
}

bool readBool(const DefaultsValue* value) {
  if (value == nullptr) return false;
  return std::visit(
      [](const auto& stored) -> bool {
        using T = std::decay_t<decltype(stored)>;
        if constexpr (std::is_same_v<T, std::int64_t>) {
          return stored != 0;
        } else if constexpr (std::is_same_v<T, double>) {
          return !std::isnan(stored) && stored != 0.0;
        } else if constexpr (std::is_same_v<T, bool>) {
          return stored;
        } else if constexpr (std::is_same_v<T, std::string>) {
          if (equalsIgnoringCase(stored, "yes") || equalsIgnoringCase(stored, "true")) return true;
          const auto number = doubleFromText(stored);
          return number && *number != 0.0;
        } else {
          return false;
        }
      },
      *value);
}

std::optional<std::string> readString(const DefaultsValue* value) {
  if (value == nullptr) return std::nullopt;
  return std::visit(
      [](const auto& stored) -> std::optional<std::string> {
        using T = std::decay_t<decltype(stored)>;
        if constexpr (std::is_same_v<T, std::int64_t>) {
          return std::to_string(stored);
        } else if constexpr (std::is_same_v<T, double>) {
          return decimalText(stored);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return stored;
        } else {
          return std::nullopt;
        }
      },
      *value);
}

std::optional<std::string> readData(const DefaultsValue* value) {
  if (value == nullptr) return std::nullopt;
  if (const auto* data = std::get_if<DefaultsData>(value)) return data->bytes;
  return std::nullopt;
}

std::optional<std::string> readData(std::optional<DefaultsValue>&& value) {
  if (!value) return std::nullopt;
  if (auto* data = std::get_if<DefaultsData>(&*value)) return std::move(data->bytes);
  return std::nullopt;
}

}  // namespace noeda
