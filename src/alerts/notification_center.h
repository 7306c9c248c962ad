#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace noeda {

// A local wall-clock moment at which a notification is delivered once.
struct CalendarTrigger {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;
  int hour = 0;
  int minute = 0;
  friend bool operator==(const CalendarTrigger&, const CalendarTrigger&) = default;
};

struct NotificationRequest {
  std::string identifier;
  std::string title;  // plain text
  std::string body;   // plain text
  bool defaultSound = true;
  // Without a trigger the notification is shown at once.
  std::optional<CalendarTrigger> trigger;
  friend bool operator==(const NotificationRequest&, const NotificationRequest&) = default;
};

// The desktop's notification service. Every method may be called from any
// thread and returns at once.
class NotificationCenter {
 public:
  virtual ~NotificationCenter() = default;

  // Asks to show alerts with sound; the answer comes later, on any thread.
  virtual void requestAuthorization(std::function<void(bool granted)> completion) = 0;
  // A request with the identifier of a pending or shown one replaces it.
  virtual void add(const NotificationRequest& request) = 0;
  // Identifiers that are not pending are ignored.
  virtual void removePending(const std::vector<std::string>& identifiers) = 0;
};

}  // namespace noeda
