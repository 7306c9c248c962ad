#include "app/hidden_item_notice.h"

namespace noeda {

NotificationRequest hiddenItemNotice() {
  NotificationRequest request;
  request.identifier = hiddenItemNoticeIdentifier;
  request.title = "Noeda is running without a panel icon";
  request.body =
      "This desktop shows no status icons. Install the package "
      "gnome-shell-extension-appindicator to see Noeda in the panel, or start Noeda again from "
      "the launcher to open its dashboard.";
  request.defaultSound = false;
  return request;
}

}  // namespace noeda
