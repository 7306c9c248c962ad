#pragma once

#include <cstdlib>
#include <optional>
#include <string_view>

namespace noeda {

// The value of an environment variable of this process, if it is set.
inline std::optional<std::string_view> environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

}  // namespace noeda
