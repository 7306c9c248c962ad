#pragma once

#include <optional>

#include "alerts/notification_center.h"
#include "runtime/calendar.h"
#include "runtime/date_formatter.h"
#include "runtime/time.h"

namespace noeda {

// A trigger at hour:minute on the local date of `day`. The date is Gregorian,
// read through a day-key formatter, so a trigger means the same day to every
// reader whatever the user's locale.
CalendarTrigger calendarTriggerOn(const DateFormatter& dayKey, TimePoint day, int hour, int minute);

// The moment a trigger names in the calendar's zone: a wall time skipped by a
// clock change moves to the next one that exists, a repeated one is taken at
// its first occurrence. Nothing for a date or time that does not exist.
std::optional<TimePoint> fireTime(const Calendar& calendar, const CalendarTrigger& trigger);

}  // namespace noeda
