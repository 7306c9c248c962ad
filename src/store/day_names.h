#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "runtime/calendar.h"
#include "runtime/date_formatter.h"
#include "runtime/time.h"

namespace noeda {

// The storage key and the short weekday label of a local day, formatted once
// per day: a history run names ninety days and formatting is not cheap.
// Safe to use from several threads at once.
class DayNames {
 public:
  struct Names {
    std::string sessionsKey;   // "noeda.sessions." and the day's "yyyy-MM-dd"
    std::string weekdayLabel;  // "EEE" in the calendar's locale
  };

  // The calendar must outlive this.
  explicit DayNames(const Calendar& calendar);

  Names namesFor(TimePoint day) const;

 private:
  const Calendar& calendar_;
  const DateFormatter dayKey_;
  const DateFormatter weekdayLabel_;
  mutable std::mutex mutex_;
  mutable std::map<std::int64_t, Names> byDayStart_;
};

}  // namespace noeda
