#include "app/shell_extension_notice.h"

#include <string>

namespace noeda {

NotificationRequest shellExtensionNotice() {
  NotificationRequest request;
  request.identifier = shellExtensionNoticeIdentifier;
  request.title = "Noeda cannot see your windows";
  request.body = std::string(
                     "On GNOME, Noeda needs its shell extension to see which application is in "
                     "front. Turn on \"Noeda\" in the Extensions application, or run "
                     "\"gnome-extensions enable ") +
                 shellExtensionUUID +
                 "\" in a terminal. If it is not listed, log out and back in once after "
                 "installing Noeda.";
  request.defaultSound = false;
  return request;
}

void ShellExtensionNotice::extensionMissing() {
  if (said_) return;
  said_ = true;
  center_.add(shellExtensionNotice());
}

}  // namespace noeda
