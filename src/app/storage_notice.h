#pragma once

#include <optional>

#include "alerts/notification_center.h"
#include "platform/sqlite/defaults_storage.h"

namespace noeda {

inline constexpr const char* storageNoticeIdentifier = "noeda.storageNotice";

// The one notification that tells the user this session's values are not
// being saved, why, which file it is about, and whether they will be once
// the file takes them; none when the store writes to its file.
std::optional<NotificationRequest> storageNotice(const DefaultsStorage& storage);

}  // namespace noeda
