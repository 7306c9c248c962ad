#pragma once

#include <cstdint>
#include <string>

#include "model/token_type.h"
#include "runtime/time.h"
#include "runtime/uuid.h"

namespace noeda {

// One stretch of activity attributed to one application.
struct ActivitySession {
  Uuid id;
  std::string appBundleID;  // or a pseudo-identifier chosen by the producer
  std::string appName;
  TokenType tokenType{};
  TimePoint startTime;
  TimePoint endTime;
  std::int64_t rawTokens = 0;

  // The type's weight times the raw tokens, truncated toward zero.
  std::int64_t weightedTokens() const;
  // Seconds from start to end.
  double duration() const;

  friend bool operator==(const ActivitySession&, const ActivitySession&) = default;
};

// A session under a fresh identifier, as every producer of activity makes one.
ActivitySession makeActivitySession(std::string appBundleID, std::string appName,
                                    TokenType tokenType, TimePoint startTime, TimePoint endTime,
                                    std::int64_t rawTokens);

}  // namespace noeda
