#include "runtime/time.h"

#include <cmath>
#include <cstdint>

namespace noeda {
namespace {

using Nanoseconds = std::chrono::duration<std::int64_t, std::nano>;
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
// 2001-01-01 00:00:00 UTC in Unix seconds.
constexpr std::chrono::seconds kReferenceEpoch{978'307'200};

}  // namespace

double referenceSeconds(TimePoint time) {
  const auto sinceReference =
      std::chrono::duration_cast<Nanoseconds>(time.time_since_epoch() - kReferenceEpoch).count();
  // Whole seconds and the nanosecond remainder separately, both with the
  // sign of the instant: the sum is then rounded once, to the double nearest
  // the exact instant.
  const std::int64_t whole = sinceReference / kNanosPerSecond;
  const std::int64_t rest = sinceReference % kNanosPerSecond;
  return static_cast<double>(whole) + static_cast<double>(rest) / kNanosPerSecond;
}

TimePoint fromReferenceSeconds(double seconds) {
  // Beyond about 260 years either side the nanosecond clock cannot hold the
  // instant; saturate rather than overflow.
  constexpr double kLimit = 8.2e9;
  if (!(seconds > -kLimit)) seconds = -kLimit;
  if (!(seconds < kLimit)) seconds = kLimit;
  const double whole = std::trunc(seconds);
  const double fraction = seconds - whole;  // exact, same sign as whole
  const auto nanos = static_cast<std::int64_t>(whole) * kNanosPerSecond +
                     static_cast<std::int64_t>(std::llround(fraction * kNanosPerSecond));
  return TimePoint{std::chrono::duration_cast<Clock::duration>(kReferenceEpoch) +
                   std::chrono::duration_cast<Clock::duration>(Nanoseconds{nanos})};
}

}  // namespace noeda
