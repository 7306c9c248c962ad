#pragma once

#include <optional>

#include "alerts/notification_center.h"
#include "platform/sqlite/defaults_storage.h"

namespace noeda {

inline constexpr const char* storageNoticeIdentifier = "noeda.storageNotice";

// The one notification that tells the user nothing of this session is being
// kept, why, and which file it is about; none when the store writes to its
// file.
std::optional<NotificationRequest> storageNotice(const DefaultsStorage& storage);

}  // namespace noeda
