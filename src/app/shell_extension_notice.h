#pragma once

#include "alerts/notification_center.h"

namespace noeda {

inline constexpr const char* shellExtensionNoticeIdentifier = "noeda.shellExtensionNotice";
// The extension's UUID, as its folder under gnome-shell/extensions is named.
inline constexpr const char* shellExtensionUUID = "noeda@noeda.com";

// The notification for GNOME on Wayland without Noeda's shell extension:
// Noeda sees no windows there and counts nothing, and this says how to turn
// the extension on.
NotificationRequest shellExtensionNotice();

// Says the notice the first time the workspace reports the extension
// missing, and not again while the program runs: a restart of the shell
// without it is no news.
class ShellExtensionNotice {
 public:
  // `center` must outlive the notice.
  explicit ShellExtensionNotice(NotificationCenter& center) : center_(center) {}

  void extensionMissing();

 private:
  NotificationCenter& center_;
  bool said_ = false;
};

}  // namespace noeda
