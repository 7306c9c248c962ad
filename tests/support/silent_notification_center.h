#pragma once

#include <functional>
#include <string>
#include <vector>

#include "alerts/notification_center.h"

namespace noeda::test {

// The desktop's notification service where the alerts a component raises go
// nowhere and nothing is kept: for runs that measure or outlast a recording.
class SilentNotificationCenter final : public NotificationCenter {
 public:
  void requestAuthorization(std::function<void(bool)> completion) override { completion(true); }
  void add(const NotificationRequest&) override {}
  void removePending(const std::vector<std::string>&) override {}
};

}  // namespace noeda::test
