#pragma once

#include <string_view>

namespace noeda {

inline constexpr std::string_view asciiWhitespace = " \t\n\r\v\f";

// `text` without any of `characters` at its start.
inline std::string_view trimmedStart(std::string_view text, std::string_view characters) {
  const std::size_t first = text.find_first_not_of(characters);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// `text` without any of `characters` at its end.
inline std::string_view trimmedEnd(std::string_view text, std::string_view characters) {
  const std::size_t last = text.find_last_not_of(characters);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// `text` without any of `characters` at either end.
inline std::string_view trimmed(std::string_view text, std::string_view characters) {
  return trimmedEnd(trimmedStart(text, characters), characters);
}

}  // namespace noeda
