#pragma once

#include <chrono>

namespace noeda {

using Clock = std::chrono::system_clock;
using TimePoint = Clock::time_point;
// Durations are seconds as double wherever the program computes in doubles.
using Seconds = std::chrono::duration<double>;

// Stored dates count seconds since 2001-01-01 00:00:00 UTC as a double.
// The conversions are exact in the sense that matters for stored data:
// a double read from storage and converted back gives the same double, so
// rewriting a stored day never drifts its timestamps.
double referenceSeconds(TimePoint time);
TimePoint fromReferenceSeconds(double seconds);

}  // namespace noeda
