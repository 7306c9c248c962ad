#include "runtime/time.h"

#include <cmath>
#include <cstdint>

namespace noeda {
namespace {

using Nanoseconds = std::chrono::duration<std::int64_t, std::nano>;
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
// 2001-01-01 00:00:00 UTC in Unix seconds.
constexpr std::chrono::seconds kReferenceEpoch{978'307'200};

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

double referenceSeconds(TimePoint time) {
  const auto sinceReference =
      std::chrono::duration_cast<Nanoseconds>(time.time_since_epoch() - kReferenceEpoch).count();
  // Whole seconds and the nanosecond remainder separately: the sum is then
  // rounded once, to the double nearest the exact instant.
  const std::int64_t whole = floorDiv(sinceReference, kNanosPerSecond);
  const std::int64_t rest = sinceReference - whole * kNanosPerSecond;
  return static_cast<double>(whole) + static_cast<double>(rest) / kNanosPerSecond;
}

TimePoint fromReferenceSeconds(double seconds) {
  const double whole = std::floor(seconds);
  const double fraction = seconds - whole;  // exact
  const auto nanos = static_cast<std::int64_t>(whole) * kNanosPerSecond +
                     static_cast<std::int64_t>(std::llround(fraction * kNanosPerSecond));
  return TimePoint{std::chrono::duration_cast<Clock::duration>(kReferenceEpoch) +
                   std::chrono::duration_cast<Clock::duration>(Nanoseconds{nanos})};
}

}  // namespace noeda
