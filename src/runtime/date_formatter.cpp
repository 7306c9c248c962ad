#include "runtime/date_formatter.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cstdint>
#include <mutex>

#include "runtime/calendar_impl.h"
#include "runtime/log.h"

namespace noeda {
namespace {

constexpr char kDayKeyPattern[] = "yyyy-MM-dd";

UDate toUDate(TimePoint time) {
  const auto millis = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch());
  return static_cast<UDate>(millis.count());
}

std::string patternOf(const icu::DateFormat& format) {
  std::string out;
  if (const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(&format)) {
    icu::UnicodeString pattern;
    simple->toPattern(pattern).toUTF8String(out);
  }
  return out;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<int> digits(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

struct DateFormatter::Impl {
  Impl(std::unique_ptr<icu::DateFormat> theFormat, std::string thePattern)
      : pattern(std::move(thePattern)), format(std::move(theFormat)) {}

  const std::string pattern;
  // ICU formatters keep state while formatting, so one format at a time.
  mutable std::mutex mutex;
  const std::unique_ptr<icu::DateFormat> format;  // null for an invalid pattern
};

DateFormatter::DateFormatter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DateFormatter::DateFormatter(const Calendar& calendar, std::string pattern) {
  UErrorCode status = U_ZERO_ERROR;
  auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                        calendar.impl_->locale, status);
  if (U_FAILURE(status)) {
    debugLog("date formatter: invalid pattern " + pattern);
    impl_ = std::make_unique<Impl>(nullptr, std::move(pattern));
    return;
  }
  format->adoptTimeZone(calendar.impl_->cloneZone().release());
  impl_ = std::make_unique<Impl>(std::move(format), std::move(pattern));
}

DateFormatter DateFormatter::mediumDate(const Calendar& calendar) {
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, calendar.impl_->locale));
  if (!format) {
    debugLog("date formatter: no medium date format for " + calendar.localeID());
    return DateFormatter(std::make_unique<Impl>(nullptr, std::string()));
  }
  format->adoptTimeZone(calendar.impl_->cloneZone().release());
  std::string pattern = patternOf(*format);
  return DateFormatter(std::make_unique<Impl>(std::move(format), std::move(pattern)));
}

DateFormatter DateFormatter::dayKey(const Calendar& calendar) {
  // Stored days are found by this key, so it must not follow the user's
  // locale: under ar_EG or th_TH it would change digits or years, and every
  // earlier day would be lost. Gregorian, ASCII digits, the user's zone.
  const icu::Locale posix("en_US_POSIX");
  UErrorCode status = U_ZERO_ERROR;
  auto format = std::make_unique<icu::SimpleDateFormat>(
      icu::UnicodeString::fromUTF8(kDayKeyPattern), posix, status);
  auto gregorian = std::make_unique<icu::GregorianCalendar>(calendar.impl_->cloneZone().release(),
                                                            posix, status);
  if (U_FAILURE(status)) {
    debugLog("date formatter: no day-key format");
    return DateFormatter(std::make_unique<Impl>(nullptr, kDayKeyPattern));
  }
  format->adoptCalendar(gregorian.release());
  return DateFormatter(std::make_unique<Impl>(std::move(format), kDayKeyPattern));
}

std::optional<TimePoint> DateFormatter::dayKeyStart(const Calendar& calendar,
                                                    std::string_view key) {
  if (key.size() != 10 || key[4] != '-' || key[7] != '-') return std::nullopt;
  const auto year = digits(key.substr(0, 4));
  const auto month = digits(key.substr(5, 2));
  const auto day = digits(key.substr(8, 2));
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 ||
      *day > daysInMonth(*year, *month)) {
    return std::nullopt;
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar gregorian(calendar.impl_->cloneZone().release(), status);
  gregorian.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  gregorian.setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  gregorian.clear();
  gregorian.set(*year, *month - 1, *day, 0, 0, 0);
  const UDate start = gregorian.getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return TimePoint{std::chrono::duration_cast<Clock::duration>(
      std::chrono::milliseconds{static_cast<std::int64_t>(start)})};
}

DateFormatter::DateFormatter(const DateFormatter& other) {
  std::unique_ptr<icu::DateFormat> copy;
  if (other.impl_->format) {
    std::lock_guard lock(other.impl_->mutex);
    copy.reset(other.impl_->format->clone());
  }
  impl_ = std::make_unique<Impl>(std::move(copy), other.impl_->pattern);
}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
  if (this != &other) impl_ = DateFormatter(other).impl_;
  return *this;
}

DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;
DateFormatter::~DateFormatter() = default;

std::string DateFormatter::string(TimePoint time) const {
  if (!impl_->format) return {};
  icu::UnicodeString text;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->format->format(toUDate(time), text);
  }
  std::string out;
  text.toUTF8String(out);
  return out;
}

const std::string& DateFormatter::pattern() const { return impl_->pattern; }

}  // namespace noeda
