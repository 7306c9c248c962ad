#include "platform/desktop/notified_idle_time.h"

#include <algorithm>

namespace noeda {

void NotifiedIdleTime::idled(Clock::time_point at) {
  std::lock_guard lock(mutex_);
  lastInput_ = at - resolution_;
}

void NotifiedIdleTime::resumed() {
  std::lock_guard lock(mutex_);
  lastInput_.reset();
}

double NotifiedIdleTime::secondsSinceLastInput(Clock::time_point now) const {
  std::lock_guard lock(mutex_);
  if (!lastInput_) return 0.0;
  // A reader's clock taken just before the notice came must not read as
  // negative.
  return std::max(0.0, std::chrono::duration<double>(now - *lastInput_).count());
}

}  // namespace noeda
