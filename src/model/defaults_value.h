#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace noeda {

// Bytes stored with setData. Kept apart from text so that text never reads
// back as data and data never reads back as a string.
struct DefaultsData {
  std::string bytes;
  friend bool operator==(const DefaultsData&, const DefaultsData&) = default;
};

// One stored value, in the kind it was written as.
using DefaultsValue = std::variant<std::int64_t, double, bool, std::string, DefaultsData>;

// The read conversions every DefaultsStore applies, so that all adapters
// answer alike. A null value is a missing key.
//
// integer: integers as they are; doubles truncated toward zero (NaN, infinite
//   or out of the 64-bit range reads 0); Booleans 0 or 1; a numeric string
//   (optional sign, digits, optional '.' and digits; nothing else, not even
//   spaces) its integer part, 0 when out of range; anything else 0.
// double: numbers and Booleans as numbers; a numeric string its value;
//   anything else 0.0.
// bool: numbers that are nonzero (NaN is not); "yes" or "true" in any letter
//   case; a numeric string whose value is nonzero; anything else false.
// string: strings; integers and doubles as decimal text (doubles in the
//   shortest fixed notation that reads back exactly); Booleans and data none.
// data: only data.
std::int64_t readInteger(const DefaultsValue* value);
double readDouble(const DefaultsValue* value);
bool readBool(const DefaultsValue* value);
std::optional<std::string> readString(const DefaultsValue* value);
std::optional<std::string> readData(const DefaultsValue* value);
// The same as readData, moving the bytes out instead of copying them.
std::optional<std::string> readData(std::optional<DefaultsValue>&& value);

}  // namespace noeda
