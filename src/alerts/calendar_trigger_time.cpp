#include "alerts/calendar_trigger_time.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace noeda {
namespace {

int number(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

CalendarTrigger calendarTriggerOn(const DateFormatter& dayKey, TimePoint day, int hour,
                                  int minute) {
  const std::string key = dayKey.string(day);  // "yyyy-MM-dd"
  CalendarTrigger trigger;
  if (key.size() == 10) {
    trigger.year = number(std::string_view(key).substr(0, 4));
    trigger.month = number(std::string_view(key).substr(5, 2));
    trigger.day = number(std::string_view(key).substr(8, 2));
  }
  trigger.hour = hour;
  trigger.minute = minute;
  return trigger;
}

std::optional<TimePoint> fireTime(const Calendar& calendar, const CalendarTrigger& trigger) {
  if (trigger.year < 0 || trigger.year > 9999 || trigger.month < 0 || trigger.day < 0) {
    return std::nullopt;
  }
  char key[40];
  std::snprintf(key, sizeof key, "%04d-%02d-%02d", trigger.year, trigger.month, trigger.day);
  const auto start = DateFormatter::dayKeyStart(calendar, key);
  if (!start) return std::nullopt;
  return calendar.settingTime(trigger.hour, trigger.minute, 0, *start);
}

}  // namespace noeda
