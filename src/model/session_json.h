#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/activity_session.h"

namespace noeda {

// The stored form of a list of sessions: a JSON array of objects with the
// members id, appBundleID, appName, tokenType, startTime, endTime and
// rawTokens, written in that order without spaces. Bytes that are not UTF-8
// are written as U+FFFD, so whatever was encoded decodes again.
std::string encodeSessions(const std::vector<ActivitySession>& sessions);

// Reads any member order and ignores unknown members. One object that lacks
// a member or holds a wrongly typed one fails the whole list.
std::optional<std::vector<ActivitySession>> decodeSessions(std::string_view json);

}  // namespace noeda
