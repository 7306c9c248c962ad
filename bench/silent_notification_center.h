#pragma once

#include <functional>
#include <string>
#include <vector>

#include "alerts/notification_center.h"

namespace noeda {

// The alerts a benchmarked component may raise go nowhere.
class SilentNotificationCenter final : public NotificationCenter {
 public:
  void requestAuthorization(std::function<void(bool)> completion) override { completion(true); }
  void add(const NotificationRequest&) override {}
  void removePending(const std::vector<std::string>&) override {}
};

}  // namespace noeda
