#pragma once

namespace noeda {

// Tells when the wall clock was set (by hand, by NTP stepping it, by a time
// zone daemon), which moves every wall-clock deadline the program keeps on
// monotonic timers. A timerfd on CLOCK_REALTIME, armed at a moment far in
// the future and cancelled by the kernel whenever the clock is set: its
// descriptor then becomes readable.
class ClockChangeWatcher {
 public:
  // Without a timerfd (logged), fd() is -1 and no change is ever seen.
  ClockChangeWatcher();
  ~ClockChangeWatcher();
  ClockChangeWatcher(const ClockChangeWatcher&) = delete;
  ClockChangeWatcher& operator=(const ClockChangeWatcher&) = delete;

  // For the caller's event loop: readable once the clock was set. Never
  // blocks a read.
  int fd() const { return fd_; }

  // True when the clock was set since the last call, and then watches for
  // the next change; false (and nothing changes) when it was not.
  bool consumeChange();

 private:
  bool arm();

  int fd_ = -1;
};

}  // namespace noeda
