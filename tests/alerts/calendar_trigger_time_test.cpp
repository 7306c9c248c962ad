#include "alerts/calendar_trigger_time.h"

#include <gtest/gtest.h>

#include <chrono>

#include "runtime/calendar.h"
#include "runtime/date_formatter.h"

namespace noeda {
namespace {

TimePoint unixTime(double seconds) {
  return TimePoint(std::chrono::duration_cast<Clock::duration>(Seconds(seconds)));
}

TEST(CalendarTriggerTime, DateIsGregorianWhateverTheLocale) {
  // The Thai locale counts years in the Buddhist era (2569).
  const Calendar thai("Asia/Bangkok", "th_TH");
  const auto trigger = calendarTriggerOn(DateFormatter::dayKey(thai), unixTime(1797483600), 18, 30);
  EXPECT_EQ(trigger, (CalendarTrigger{2026, 12, 17, 18, 30}));
  EXPECT_EQ(fireTime(thai, trigger), unixTime(1797507000));  // 18:30 at +07:00
}

TEST(CalendarTriggerTime, WallTimesAcrossClockChanges) {
  const Calendar newYork("America/New_York", "en_US");
  // 02:30 does not exist on 8 March: the next wall time that does, 03:00 EDT.
  EXPECT_EQ(fireTime(newYork, {2026, 3, 8, 2, 30}), unixTime(1772953200));
  // 01:30 comes twice on 1 November: the first, in EDT.
  EXPECT_EQ(fireTime(newYork, {2026, 11, 1, 1, 30}), unixTime(1793511000));
  // The trigger round-trips from the moment it was made for.
  const TimePoint moment = unixTime(1793511000);
  EXPECT_EQ(fireTime(newYork, calendarTriggerOn(DateFormatter::dayKey(newYork), moment, 1, 30)),
            moment);
}

TEST(CalendarTriggerTime, NoMomentForDatesOrTimesThatDoNotExist) {
  const Calendar utc("UTC", "en_US");
  EXPECT_FALSE(fireTime(utc, {2026, 2, 29, 9, 0}).has_value());
  EXPECT_FALSE(fireTime(utc, {2026, 13, 1, 9, 0}).has_value());
  EXPECT_FALSE(fireTime(utc, {2026, 1, 1, 24, 0}).has_value());
  EXPECT_FALSE(fireTime(utc, {0, 0, 0, 0, 0}).has_value());
  EXPECT_FALSE(fireTime(utc, {-1, 1000000, 1000000, 0, 0}).has_value());
  EXPECT_TRUE(fireTime(utc, {2028, 2, 29, 23, 59}).has_value());
}

}  // namespace
}  // namespace noeda
