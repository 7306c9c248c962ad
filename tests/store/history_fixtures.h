#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "model/activity_session.h"
#include "model/defaults_store.h"
#include "model/session_json.h"
#include "runtime/time.h"
#include "support/utc_instant.h"

namespace noeda::test {

// Input tokens weigh 1, so raw and weighted are the same number.
inline ActivitySession sessionAt(TimePoint start, std::int64_t rawTokens,
                                 TokenType type = TokenType::input) {
  return ActivitySession{Uuid::random(), "org.gnome.TextEditor",          "Text Editor", type,
                         start,          start + std::chrono::minutes{1}, rawTokens};
}

inline std::string sessionsKey(const std::string& day) { return "noeda.sessions." + day; }

inline void storeDay(DefaultsStore& store, const std::string& day,
                     const std::vector<ActivitySession>& sessions) {
  store.setData(encodeSessions(sessions), sessionsKey(day));
}

}  // namespace noeda::test
