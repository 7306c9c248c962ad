#include "runtime/calendar.h"

#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "runtime/calendar_impl.h"
#include "runtime/environment.h"
#include "runtime/log.h"

namespace noeda {
namespace {

using Nanos = std::chrono::duration<std::int64_t, std::nano>;
constexpr std::int64_t kNanosPerMilli = 1'000'000;
constexpr std::int64_t kMillisPerHour = 3'600'000;
constexpr std::int64_t kMillisPerDay = 86'400'000;
constexpr std::int64_t kChunksBegin = -2'208'988'800'000;  // 1900-01-01 UTC
constexpr std::int64_t kChunkLength = 400 * kMillisPerDay;
constexpr std::int64_t kChunkCount = 274;  // to 2200
constexpr std::int64_t kChunksEnd = kChunksBegin + kChunkCount * kChunkLength;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

std::int64_t chunkBegin(std::int64_t millis) {
  return kChunksBegin + (millis - kChunksBegin) / kChunkLength * kChunkLength;
}

std::int64_t nanosSinceEpoch(TimePoint time) {
  return std::chrono::duration_cast<Nanos>(time.time_since_epoch()).count();
}

// ICU counts milliseconds; the floor keeps an instant before 1970 in the
// millisecond that contains it.
std::int64_t unixMillis(TimePoint time) { return floorDiv(nanosSinceEpoch(time), kNanosPerMilli); }

TimePoint fromUnixMillis(std::int64_t millis) {
  return TimePoint{std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds{millis})};
}

// ICU keeps whole milliseconds in a double, exact far beyond any real date.
TimePoint fromUDate(UDate date) {
  return fromUnixMillis(static_cast<std::int64_t>(std::floor(date)));
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::vector<std::string> weekdayNames(const icu::Locale& locale,
                                      icu::DateFormatSymbols::DtWidthType width) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(locale, status);
  std::vector<std::string> names;
  if (U_FAILURE(status)) return std::vector<std::string>(7);
  int32_t count = 0;
  const icu::UnicodeString* days =
      symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, width);
  // ICU's list starts with an empty entry so that UCAL_SUNDAY (1) indexes it.
  for (int32_t i = UCAL_SUNDAY; i <= UCAL_SATURDAY && i < count; ++i) {
    names.push_back(utf8(days[i]));
  }
  names.resize(7);
  return names;
}

std::unique_ptr<icu::Calendar> makeCalendar(const icu::TimeZone& zone, const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zone, locale, status));
  if (U_SUCCESS(status) && calendar) return calendar;
  debugLog("calendar: no calendar for the locale, using Gregorian");
  status = U_ZERO_ERROR;
  return std::make_unique<icu::GregorianCalendar>(zone, status);
}

std::unique_ptr<icu::TimeZone> makeZone(const std::string& id) {
  std::unique_ptr<icu::TimeZone> zone(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
  if (*zone == icu::TimeZone::getUnknown()) debugLog("calendar: unknown time zone " + id);
  return zone;
}

}  // namespace

Calendar::Impl::Impl(std::unique_ptr<icu::TimeZone> timeZone, const icu::Locale& theLocale)
    : locale(theLocale),
      zoneID([&] {
        icu::UnicodeString id;
        return utf8(timeZone->getID(id));
      }()),
      localeID(theLocale.getName()),
      weekdays(weekdayNames(theLocale, icu::DateFormatSymbols::WIDE)),
      shortWeekdays(weekdayNames(theLocale, icu::DateFormatSymbols::ABBREVIATED)),
      zone(std::move(timeZone)),
      basicZone(dynamic_cast<const icu::BasicTimeZone*>(zone.get())),
      calendar(makeCalendar(*zone, locale)),
      chunks_(std::make_unique<Chunk[]>(static_cast<std::size_t>(kChunkCount))) {}

const Calendar::Impl::Chunk& Calendar::Impl::chunkFor(std::int64_t millis) const {
  Chunk& chunk = chunks_[static_cast<std::size_t>((millis - kChunksBegin) / kChunkLength)];
  if (chunk.ready.load(std::memory_order_acquire)) return chunk;
  std::lock_guard lock(mutex);
  if (chunk.ready.load(std::memory_order_relaxed)) return chunk;
  const std::int64_t begin = chunkBegin(millis);
  const std::int64_t end = begin + kChunkLength;
  chunk.firstOffset = icuOffsetAt(begin);
  std::int32_t last = chunk.firstOffset;
  icu::TimeZoneTransition transition;
  UDate base = static_cast<UDate>(begin);
  while (basicZone->getNextTransition(base, false, transition) &&
         transition.getTime() < static_cast<UDate>(end)) {
    base = transition.getTime();
    const icu::TimeZoneRule* to = transition.getTo();
    if (to == nullptr) break;
    const std::int32_t offset = to->getRawOffset() + to->getDSTSavings();
    if (offset == last) continue;  // some transitions only rename the zone
    chunk.changes.emplace_back(static_cast<std::int64_t>(std::floor(base)), offset);
    last = offset;
  }
  chunk.ready.store(true, std::memory_order_release);
  return chunk;
}

Calendar::Impl::Offset Calendar::Impl::offsetSpanAt(std::int64_t millis) const {
  if (basicZone == nullptr || millis < kChunksBegin || millis >= kChunksEnd) {
    std::lock_guard lock(mutex);
    return {icuOffsetAt(millis), millis};
  }
  const Chunk& chunk = chunkFor(millis);
  Offset offset{chunk.firstOffset, chunkBegin(millis)};
  for (const auto& [from, value] : chunk.changes) {
    if (millis < from) break;
    offset = {value, from};
  }
  return offset;
}

std::optional<std::int64_t> Calendar::Impl::firstInstantShowing(std::int64_t local) const {
  // An instant showing `local` lies within a day of it. Offsets change
  // months apart, so the offsets in force at either end of that window and
  // the one in force near `local` are all the offsets such an instant can
  // have; each gives one candidate, valid when its offset holds there.
  const std::int32_t candidates[] = {offsetAt(local - kMillisPerDay),
                                     offsetAt(local - offsetAt(local)),
                                     offsetAt(local + kMillisPerDay)};
  std::optional<std::int64_t> first;
  for (std::int32_t offset : candidates) {
    const std::int64_t instant = local - offset;
    if (offsetAt(instant) == offset && (!first || instant < *first)) first = instant;
  }
  return first;
}

std::int32_t Calendar::Impl::icuOffsetAt(std::int64_t millis) const {
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t raw = 0;
  std::int32_t dst = 0;
  zone->getOffset(static_cast<UDate>(millis), false, raw, dst, status);
  return U_SUCCESS(status) ? raw + dst : 0;
}

std::unique_ptr<icu::TimeZone> Calendar::Impl::cloneZone() const {
  std::lock_guard lock(mutex);
  return std::unique_ptr<icu::TimeZone>(zone->clone());
}

Calendar::Calendar(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Calendar::Calendar(std::string timeZoneID, std::string localeID)
    : Calendar(std::make_unique<Impl>(makeZone(timeZoneID), icu::Locale(localeID.c_str()))) {}

Calendar Calendar::fromEnvironment() {
  std::string posix;
  for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
    const auto value = environmentVariable(name);
    if (value && !value->empty()) {
      posix = *value;
      break;
    }
  }
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
  return Calendar(
      std::make_unique<Impl>(std::move(zone), icu::Locale(localeIDFromPosix(posix).c_str())));
}

std::string Calendar::localeIDFromPosix(std::string_view posix) {
  // The codeset (".UTF-8") and modifier ("@euro") say nothing about dates.
  const std::string_view name = posix.substr(0, posix.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return "en_US_POSIX";
  return std::string(name);
}

Calendar::Calendar(const Calendar& other)
    : Calendar(std::make_unique<Impl>(other.impl_->cloneZone(), other.impl_->locale)) {}

Calendar& Calendar::operator=(const Calendar& other) {
  if (this != &other) impl_ = Calendar(other).impl_;
  return *this;
}

Calendar::Calendar(Calendar&&) noexcept = default;
Calendar& Calendar::operator=(Calendar&&) noexcept = default;
Calendar::~Calendar() = default;

int Calendar::hour(TimePoint time) const {
  const std::int64_t millis = unixMillis(time);
  const std::int64_t local = millis + impl_->offsetAt(millis);
  return static_cast<int>(floorMod(local, kMillisPerDay) / kMillisPerHour);
}

int Calendar::weekday(TimePoint time) const {
  const std::int64_t millis = unixMillis(time);
  const std::int64_t day = floorDiv(millis + impl_->offsetAt(millis), kMillisPerDay);
  return static_cast<int>(floorMod(day + 4, 7)) + 1;  // 1970-01-01 was a Thursday
}

bool Calendar::isSameDay(TimePoint a, TimePoint b) const {
  const std::int64_t ma = unixMillis(a);
  const std::int64_t mb = unixMillis(b);
  return floorDiv(ma + impl_->offsetAt(ma), kMillisPerDay) ==
         floorDiv(mb + impl_->offsetAt(mb), kMillisPerDay);
}

TimePoint Calendar::startOfDay(TimePoint time) const {
  const std::int64_t millis = unixMillis(time);
  const Impl::Offset offset = impl_->offsetSpanAt(millis);
  const std::int64_t localMidnight =
      floorDiv(millis + offset.millis, kMillisPerDay) * kMillisPerDay;
  // Nearly always the offset has held since a day before midnight: then no
  // other instant can show midnight. No zone repeats more than a day.
  const std::int64_t midnight = localMidnight - offset.millis;
  if (offset.since <= midnight - kMillisPerDay) return fromUnixMillis(midnight);
  // Where midnight repeats, the day begins at its first occurrence; where it
  // is skipped, ICU finds the first moment that exists.
  if (auto first = impl_->firstInstantShowing(localMidnight)) return fromUnixMillis(*first);
  std::lock_guard lock(impl_->mutex);
  icu::Calendar& calendar = *impl_->calendar;
  UErrorCode status = U_ZERO_ERROR;
  calendar.setTime(static_cast<UDate>(millis), status);
  calendar.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  calendar.setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  calendar.set(UCAL_HOUR_OF_DAY, 0);
  calendar.set(UCAL_MINUTE, 0);
  calendar.set(UCAL_SECOND, 0);
  calendar.set(UCAL_MILLISECOND, 0);
  const UDate start = calendar.getTime(status);
  if (U_FAILURE(status)) return fromUnixMillis(localMidnight);  // no better answer exists
  return fromUDate(start);
}

std::optional<TimePoint> Calendar::addingDays(int days, TimePoint time) const {
  const std::int64_t millis = unixMillis(time);
  const auto belowMilli = time - fromUnixMillis(millis);
  std::lock_guard lock(impl_->mutex);
  icu::Calendar& calendar = *impl_->calendar;
  UErrorCode status = U_ZERO_ERROR;
  calendar.setTime(static_cast<UDate>(millis), status);
  calendar.setRepeatedWallTimeOption(UCAL_WALLTIME_LAST);
  calendar.setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
  calendar.add(UCAL_DATE, days, status);
  const UDate moved = calendar.getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return fromUDate(moved) + belowMilli;
}

std::optional<TimePoint> Calendar::settingTime(int hour, int minute, int second,
                                               TimePoint day) const {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  std::lock_guard lock(impl_->mutex);
  icu::Calendar& calendar = *impl_->calendar;
  UErrorCode status = U_ZERO_ERROR;
  calendar.setTime(static_cast<UDate>(unixMillis(day)), status);
  calendar.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  calendar.setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  calendar.set(UCAL_HOUR_OF_DAY, hour);
  calendar.set(UCAL_MINUTE, minute);
  calendar.set(UCAL_SECOND, second);
  calendar.set(UCAL_MILLISECOND, 0);
  const UDate result = calendar.getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return fromUDate(result);
}

const std::vector<std::string>& Calendar::weekdaySymbols() const { return impl_->weekdays; }
const std::vector<std::string>& Calendar::shortWeekdaySymbols() const {
  return impl_->shortWeekdays;
}
const std::string& Calendar::timeZoneID() const { return impl_->zoneID; }
const std::string& Calendar::localeID() const { return impl_->localeID; }

}  // namespace noeda
