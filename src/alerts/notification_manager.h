#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "alerts/notification_center.h"
#include "model/defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/scheduler.h"

namespace noeda {

// Decides, marks and posts the threshold alert, the sustained-temperature
// alert and the end-of-day digest.
class NotificationManager {
 public:
  NotificationManager(NotificationCenter& center, DefaultsStore& defaults, Scheduler& scheduler,
                      const Calendar& calendar);
  ~NotificationManager();
  NotificationManager(const NotificationManager&) = delete;
  NotificationManager& operator=(const NotificationManager&) = delete;

  // The completion runs on the main thread.
  void requestPermission(std::function<void(bool granted)> completion);
  void checkThreshold(std::int64_t totalWeighted);
  void checkTemperature(double temperature);
  // May be called from any thread.
  void scheduleEndOfDayDigest(std::int64_t totalWeighted);
  void cancelEndOfDayDigest();
};

}  // namespace noeda
