#include "store/day_names.h"

#include <chrono>

#include "store/day_keys.h"

namespace noeda {
namespace {

// A run asks for ninety consecutive days; a process running for months
// would otherwise keep every day it ever named.
constexpr std::size_t kMaxDays = 400;

}  // namespace

DayNames::DayNames(const Calendar& calendar)
    : calendar_(calendar),
      dayKey_(DateFormatter::dayKey(calendar)),
      weekdayLabel_(calendar, "EEE") {}

DayNames::Names DayNames::namesFor(TimePoint day) const {
  const std::int64_t dayStart = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    calendar_.startOfDay(day).time_since_epoch())
                                    .count();
  {
    std::lock_guard lock(mutex_);
    const auto found = byDayStart_.find(dayStart);
    if (found != byDayStart_.end()) return found->second;
  }
  Names names{sessionsKey(dayKey_, day), weekdayLabel_.string(day)};
  std::lock_guard lock(mutex_);
  if (byDayStart_.size() >= kMaxDays) byDayStart_.clear();
  byDayStart_.emplace(dayStart, names);
  return names;
}

}  // namespace noeda
