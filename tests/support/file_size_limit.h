#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace noeda::test {

// While begun, this process may write no file past its first byte, as if
// every disk were full; SIGXFSZ, which would end it, is ignored meanwhile,
// so such writes fail with EFBIG instead. For tests that cannot mount a
// small file system of their own.
class FileSizeLimit {
 public:
  FileSizeLimit() = default;
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() { end(); }

  void begin() {
    if (active_) return;
    active_ = true;
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved_;
    tiny.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &tiny);
  }
  void end() {
    if (!active_) return;
    active_ = false;
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  bool active_ = false;
  rlimit saved_{};
  sighandler_t previousHandler_ = SIG_DFL;
};

}  // namespace noeda::test
