#include "platform/posix/clock_change_watcher.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include "runtime/log.h"

namespace noeda {
namespace {

// 2^33 seconds after 1970, in the year 2242: no real clock gets there, and
// it is well inside what the kernel's timers hold.
constexpr std::time_t farFuture = std::time_t{1} << 33;

void logFailure(const char* step) {
  debugLog(std::string("clock change: ") + step + " failed: " + std::strerror(errno));
}

}  // namespace

ClockChangeWatcher::ClockChangeWatcher()
    : fd_(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
  if (fd_ < 0) {
    logFailure("timerfd_create");
    return;
  }
  if (!arm()) {
    ::close(fd_);
    fd_ = -1;
  }
}

ClockChangeWatcher::~ClockChangeWatcher() {
  if (fd_ >= 0) ::close(fd_);
}

bool ClockChangeWatcher::arm() {
  itimerspec deadline{};
  deadline.it_value.tv_sec = farFuture;
  if (::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &deadline, nullptr) !=
      0) {
    logFailure("timerfd_settime");
    return false;
  }
  return true;
}

bool ClockChangeWatcher::consumeChange() {
  if (fd_ < 0) return false;
  std::uint64_t expirations = 0;
  ssize_t result;
  do {
    result = ::read(fd_, &expirations, sizeof expirations);
  } while (result < 0 && errno == EINTR);
  // ECANCELED is the clock being set; an expiry, the clock set past the far
  // deadline. Armed afresh either way, so the next setting is seen whatever
  // the kernel left of the cancelled timer.
  if (result >= 0 || errno == ECANCELED) {
    arm();
    return true;
  }
  if (errno != EAGAIN) logFailure("read");
  return false;
}

}  // namespace noeda
