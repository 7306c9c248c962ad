#pragma once

// The ICU objects behind a Calendar, shared with the date formatters so they
// format in exactly the calendar's zone and locale. Not for use elsewhere.

#include <unicode/basictz.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/calendar.h"

namespace noeda {

struct Calendar::Impl {
  Impl(std::unique_ptr<icu::TimeZone> zone, const icu::Locale& locale);

  // The UTC offset in milliseconds at an instant given in Unix
  // milliseconds, and an earlier instant since which it has held (not
  // necessarily the change that began it).
  struct Offset {
    std::int32_t millis;
    std::int64_t since;
  };
  Offset offsetSpanAt(std::int64_t unixMillis) const;
  std::int32_t offsetAt(std::int64_t unixMillis) const { return offsetSpanAt(unixMillis).millis; }
  // The first instant whose local time is `localMillis`; nothing when that
  // local time does not exist.
  std::optional<std::int64_t> firstInstantShowing(std::int64_t localMillis) const;

  std::unique_ptr<icu::TimeZone> cloneZone() const;

  const icu::Locale locale;
  const std::string zoneID;
  const std::string localeID;
  const std::vector<std::string> weekdays;
  const std::vector<std::string> shortWeekdays;

  // ICU's time zones and calendars are not safe for concurrent use, const
  // or not; everything below is used under the mutex.
  mutable std::mutex mutex;
  const std::unique_ptr<icu::TimeZone> zone;
  const icu::BasicTimeZone* basicZone;  // the same zone, when it lists its transitions
  const std::unique_ptr<icu::Calendar> calendar;

 private:
  // The zone's offsets cut into chunks of about a year, each filled from
  // ICU's transitions on first use and read-only after, so the hot calls
  // are a lookup without a lock. Walking ICU's transitions costs about 10 us
  // each, too much to do for three centuries up front.
  struct Chunk {
    std::atomic<bool> ready{false};
    std::int32_t firstOffset = 0;
    std::vector<std::pair<std::int64_t, std::int32_t>> changes;  // (instant, offset from then)
  };

  std::int32_t icuOffsetAt(std::int64_t unixMillis) const;  // under the mutex
  const Chunk& chunkFor(std::int64_t unixMillis) const;

  const std::unique_ptr<Chunk[]> chunks_;
};

}  // namespace noeda
