#pragma once

#include "alerts/notification_center.h"

namespace noeda {

inline constexpr const char* hiddenItemNoticeIdentifier = "noeda.hiddenItemNotice";

// The notification for a desktop that shows no panel items at all (GNOME
// without its AppIndicator extension): Noeda runs and counts, and this says
// how to see it.
NotificationRequest hiddenItemNotice();

}  // namespace noeda
