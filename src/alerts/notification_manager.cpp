#include "alerts/notification_manager.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <utility>

#include "alerts/calendar_trigger_time.h"
#include "model/app_preferences.h"
#include "model/format.h"

namespace noeda {
namespace {

namespace P = AppPreferences;

constexpr double kHighTempRepeatSeconds = 1800.0;

double unixSeconds(TimePoint time) {
  return std::chrono::duration_cast<Seconds>(time.time_since_epoch()).count();
}

// The shortest text that reads back as the same double, in plain digits, and
// with ".0" on a whole number: the digest of each day keeps one identifier
// however often it is rescheduled.
std::string shortestDecimal(double value) {
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  std::string out(text, result.ptr);
  if (out.find('.') == std::string::npos) out += ".0";
  return out;
}

const char* endOfDayVerdict(std::int64_t percentage) {
  if (percentage < 40) return "Light day — plenty of cognitive capacity to spare. Well rested!";
  if (percentage < 70) return "Balanced day — good mix of depth and breadth.";
  if (percentage < 90) return "Heavy day — you pushed your context window hard today.";
  return "Overloaded day — make sure to rest and recover tonight.";
}

}  // namespace

NotificationManager::NotificationManager(NotificationCenter& center, DefaultsStore& defaults,
                                         Scheduler& scheduler, const Calendar& calendar)
    : center_(center),
      defaults_(defaults),
      scheduler_(scheduler),
      calendar_(calendar),
      dayKey_(DateFormatter::dayKey(calendar)),
      lastResetDay_(calendar.startOfDay(scheduler.now())) {}

NotificationManager::~NotificationManager() = default;

void NotificationManager::requestPermission(std::function<void(bool granted)> completion) {
  center_.requestAuthorization(
      [&scheduler = scheduler_, completion = std::move(completion)](bool granted) {
        scheduler.post([completion, granted] {
          if (completion) completion(granted);
        });
      });
}

void NotificationManager::resetDailyFlagsIfNeeded(TimePoint now) {
  const TimePoint today = calendar_.startOfDay(now);
  if (today > lastResetDay_) {
    lastResetDay_ = today;
    defaults_.removeObjectForKey(P::notifHighTempFiredTime);
    highTempStart_.reset();
  }
}

void NotificationManager::checkThreshold(std::int64_t totalWeighted) {
  std::lock_guard lock(mutex_);
  const TimePoint now = scheduler_.now();
  resetDailyFlagsIfNeeded(now);

  const std::string today = dayKey_.string(now);
  if (defaults_.stringForKey(P::notifThresholdFiredDate) == today) return;
  if (!P::proAlertIsEnabled(defaults_)) return;

  const std::int64_t threshold = P::alertThreshold(defaults_);
  // Compared as doubles: a truncated limit too large for an integer stays
  // out of reach instead of overflowing.
  const double limit = std::trunc(static_cast<double>(threshold) *
                                  static_cast<double>(P::dailyBaseline(defaults_)) / 100.0);
  if (static_cast<double>(totalWeighted) < limit) return;

  // Marked before posting, so a refused permission still counts as fired.
  defaults_.setString(today, P::notifThresholdFiredDate);
  center_.add({.identifier = "threshold",
               .title = "Cognitive load at " + std::to_string(threshold) + "%",
               .body = "You've used " + formatK(totalWeighted) +
                       " tokens today. Consider a short break before pushing further.",
               .defaultSound = true,
               .trigger = std::nullopt});
}

void NotificationManager::checkTemperature(double temperature) {
  std::lock_guard lock(mutex_);
  if (!P::proTempAlertIsEnabled(defaults_)) {
    highTempStart_.reset();
    return;
  }
  const TimePoint now = scheduler_.now();
  resetDailyFlagsIfNeeded(now);

  const std::int64_t threshold = P::tempAlertThreshold(defaults_);
  const std::int64_t minutes = P::tempAlertMinutes(defaults_);
  if (!(static_cast<double>(threshold) / 100.0 < temperature)) {
    highTempStart_.reset();
    return;
  }
  if (!highTempStart_) highTempStart_ = now;
  const double sustained = std::chrono::duration_cast<Seconds>(now - *highTempStart_).count();
  if (sustained < static_cast<double>(minutes) * 60.0) return;

  const double lastFired = defaults_.doubleForKey(P::notifHighTempFiredTime);
  const double nowSeconds = unixSeconds(now);
  if (lastFired > 0 && nowSeconds - lastFired < kHighTempRepeatSeconds) return;

  defaults_.setDouble(nowSeconds, P::notifHighTempFiredTime);
  center_.add({.identifier =
                   "high-temp-" + std::to_string(static_cast<std::int64_t>(std::trunc(nowSeconds))),
               .title = "High cognitive flux",
               .body = "Your work has been highly varied for " +
                       std::to_string(P::tempAlertMinutes(defaults_)) +
                       "+ minutes. A short break helps consolidate learning.",
               .defaultSound = true,
               .trigger = std::nullopt});
}

std::string NotificationManager::endOfDayIdentifier(TimePoint now) const {
  return "eod-" + shortestDecimal(unixSeconds(calendar_.startOfDay(now)));
}

void NotificationManager::scheduleEndOfDayDigest(std::int64_t totalWeighted) {
  if (!P::proEndOfDayIsEnabled(defaults_)) {
    cancelEndOfDayDigest();
    return;
  }
  const double timeSeconds = P::endOfDayTimeSeconds(defaults_);
  // A day has no hour 24; later times name no moment, and the check keeps
  // the truncation below in range.
  if (!(timeSeconds < 86400.0)) return;
  const auto seconds = static_cast<int>(timeSeconds);
  const int hour = seconds / 3600;
  const int minute = (seconds - hour * 3600) / 60;

  const TimePoint now = scheduler_.now();
  const auto due = calendar_.settingTime(hour, minute, 0, now);
  if (!due || *due <= now) return;

  const std::int64_t baseline = P::dailyBaseline(defaults_);
  const auto percentage = static_cast<std::int64_t>(static_cast<double>(totalWeighted) /
                                                    static_cast<double>(baseline) * 100.0);

  NotificationRequest request{.identifier = endOfDayIdentifier(now),
                              .title = "Today: " + formatK(totalWeighted) + " tokens",
                              .body = endOfDayVerdict(percentage),
                              .defaultSound = true,
                              .trigger = calendarTriggerOn(dayKey_, now, hour, minute)};
  center_.removePending({request.identifier});
  center_.add(request);
}

void NotificationManager::cancelEndOfDayDigest() {
  center_.removePending({endOfDayIdentifier(scheduler_.now())});
}

}  // namespace noeda
