#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "alerts/notification_center.h"
#include "model/defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/date_formatter.h"
#include "runtime/scheduler.h"
#include "runtime/time.h"

namespace noeda {

// Decides, marks and posts the threshold alert, the sustained-temperature
// alert and the end-of-day digest. Every method is safe from any thread.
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

 private:
  void resetDailyFlagsIfNeeded(TimePoint now);  // under mutex_
  std::string endOfDayIdentifier(TimePoint now) const;

  NotificationCenter& center_;
  DefaultsStore& defaults_;
  Scheduler& scheduler_;
  const Calendar& calendar_;
  const DateFormatter dayKey_;

  // The two alert checks may race when callers use several threads; the
  // lock also keeps a marker's read and write in one step.
  std::mutex mutex_;
  std::optional<TimePoint> highTempStart_;
  TimePoint lastResetDay_;
};

}  // namespace noeda
