#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/time.h"

namespace noeda {

// The user's calendar: day boundaries, clock hours and weekdays in one time
// zone, and the locale's weekday names. Handed to whoever needs it, never
// read from a global, so tests choose the zone.
//
// Every method is safe to call from several threads at once. hour(),
// weekday() and isSameDay() are plain arithmetic on the zone's offset, since
// every calendar ICU knows has 24-hour days and 7-day weeks.
class Calendar {
 public:
  // An unknown zone ID gives ICU's unknown zone, which behaves as UTC.
  Calendar(std::string timeZoneID, std::string localeID);
  // The host's zone (TZ, else /etc/localtime) and the locale of LC_ALL,
  // LC_TIME or LANG, the first that is set and not empty.
  static Calendar fromEnvironment();
  // "de_DE.UTF-8" is "de_DE"; "C", "POSIX" and nothing are "en_US_POSIX".
  static std::string localeIDFromPosix(std::string_view posixLocale);

  Calendar(const Calendar& other);
  Calendar& operator=(const Calendar& other);
  Calendar(Calendar&&) noexcept;
  Calendar& operator=(Calendar&&) noexcept;
  ~Calendar();

  // The first moment of the local day holding `time`; where midnight does
  // not exist that day, the first moment that does.
  TimePoint startOfDay(TimePoint time) const;
  // Moves by calendar days keeping the wall time; a wall time that does not
  // exist on the target day is moved forward by the length of the gap.
  std::optional<TimePoint> addingDays(int days, TimePoint time) const;
  int hour(TimePoint time) const;     // 0 to 23
  int weekday(TimePoint time) const;  // 1 = Sunday ... 7 = Saturday
  bool isSameDay(TimePoint a, TimePoint b) const;
  // Hour, minute and second within the local date of `day`. A missing local
  // time moves to the next existing one; a repeated one takes its first
  // occurrence. Out-of-range values give nothing.
  std::optional<TimePoint> settingTime(int hour, int minute, int second, TimePoint day) const;

  // In the locale; index 0 is Sunday.
  const std::vector<std::string>& weekdaySymbols() const;
  const std::vector<std::string>& shortWeekdaySymbols() const;

  const std::string& timeZoneID() const;
  const std::string& localeID() const;

 private:
  friend class DateFormatter;
  struct Impl;

  explicit Calendar(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
};

}  // namespace noeda
