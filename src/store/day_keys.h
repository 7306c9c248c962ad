#pragma once

#include <string>
#include <string_view>

#include "runtime/date_formatter.h"
#include "runtime/time.h"

namespace noeda {

// The day store's storage keys: a prefix and the "yyyy-MM-dd" of a moment
// of that day.
inline constexpr std::string_view sessionsKeyPrefix = "noeda.sessions.";
inline constexpr std::string_view recoveryKeyPrefix = "noeda.recovery.";
inline constexpr std::string_view demoBackupKey = "noeda.demo.backup";

inline std::string sessionsKey(const DateFormatter& dayKey, TimePoint day) {
  return std::string(sessionsKeyPrefix) + dayKey.string(day);
}

inline std::string recoveryKey(const DateFormatter& dayKey, TimePoint day) {
  return std::string(recoveryKeyPrefix) + dayKey.string(day);
}

}  // namespace noeda
