#include "platform/posix/clock_change_watcher.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace noeda {
namespace {

bool readableWithin(int fd, int milliseconds) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, milliseconds) == 1 && (entry.revents & POLLIN) != 0;
}

// Sets the wall clock to what it reads now: a jump of a few microseconds
// back, which the kernel reports like any other setting of the clock.
// Zero on success, else the errno.
int setClockToNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return ::clock_settime(CLOCK_REALTIME, &now) == 0 ? 0 : errno;
}

TEST(ClockChangeWatcher, StaysQuietWhileTheClockRuns) {
  ClockChangeWatcher watcher;
  ASSERT_GE(watcher.fd(), 0);
  EXPECT_FALSE(readableWithin(watcher.fd(), 50));
  EXPECT_FALSE(watcher.consumeChange());
}

TEST(ClockChangeWatcher, SeesEachSettingOfTheClock) {
  ClockChangeWatcher watcher;
  ASSERT_GE(watcher.fd(), 0);
  for (int jump = 1; jump <= 2; ++jump) {
    SCOPED_TRACE(jump);
    if (const int error = setClockToNow(); error != 0) {
      GTEST_SKIP() << "setting the clock needs CAP_SYS_TIME: " << std::strerror(error);
    }
    ASSERT_TRUE(readableWithin(watcher.fd(), 2000));
    EXPECT_TRUE(watcher.consumeChange());
    // Consumed and armed again: quiet until the next setting.
    EXPECT_FALSE(readableWithin(watcher.fd(), 0));
    EXPECT_FALSE(watcher.consumeChange());
  }
}

}  // namespace
}  // namespace noeda
