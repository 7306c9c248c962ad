#pragma once

#include <chrono>
#include <mutex>
#include <optional>

namespace noeda {

// Seconds since the last input, from a compositor that does not say when
// input happened but notifies when none came for `resolution` ("idled") and
// when it comes again ("resumed"). After an idle notice the last input was
// `resolution` before it; after a resume, or before any notice, it reads
// 0: input within the last `resolution` cannot be told from input now. It
// does not know the kind of input, so it answers the same for every kind.
// Notices arrive on one thread, readers ask on another.
class NotifiedIdleTime {
 public:
  using Clock = std::chrono::steady_clock;

  explicit NotifiedIdleTime(std::chrono::milliseconds resolution) : resolution_(resolution) {}

  void idled(Clock::time_point at);
  void resumed();
  // Non-negative.
  double secondsSinceLastInput(Clock::time_point now) const;
  std::chrono::milliseconds resolution() const { return resolution_; }

 private:
  const std::chrono::milliseconds resolution_;
  mutable std::mutex mutex_;
  std::optional<Clock::time_point> lastInput_;
};

}  // namespace noeda
