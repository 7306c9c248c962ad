#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/calendar.h"
#include "runtime/time.h"

namespace noeda {

// Formats moments with an ICU date pattern in a calendar's time zone and
// locale ("EEE" is "Mon" in en_US and "Mo." in de_DE). Safe to use from
// several threads at once.
class DateFormatter {
 public:
  // An invalid pattern formats every moment as the empty string.
  DateFormatter(const Calendar& calendar, std::string pattern);
  // The locale's medium date, no time: "Jan 5, 2026" in en_US.
  static DateFormatter mediumDate(const Calendar& calendar);
  // "yyyy-MM-dd", the key under which a day is stored.
  static DateFormatter dayKey(const Calendar& calendar);
  // The start of the local day a day key names; nothing unless the text is
  // a real date written exactly as dayKey() writes it.
  static std::optional<TimePoint> dayKeyStart(const Calendar& calendar, std::string_view key);

  DateFormatter(const DateFormatter& other);
  DateFormatter& operator=(const DateFormatter& other);
  DateFormatter(DateFormatter&&) noexcept;
  DateFormatter& operator=(DateFormatter&&) noexcept;
  ~DateFormatter();

  std::string string(TimePoint time) const;
  const std::string& pattern() const;

 private:
  struct Impl;

  explicit DateFormatter(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
};

}  // namespace noeda
