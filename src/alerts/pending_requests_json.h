#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/notification_center.h"

namespace noeda {

// The stored form of the notifications waiting for their trigger: a JSON
// object with a format version and the requests in order. Requests without
// a trigger are left out; bytes that are not UTF-8 are written as U+FFFD.
std::string encodePendingRequests(const std::vector<NotificationRequest>& requests);
// Nothing for text that is not this form or is from a newer format; a
// request without a complete trigger is left out.
std::optional<std::vector<NotificationRequest>> decodePendingRequests(std::string_view json);

}  // namespace noeda
