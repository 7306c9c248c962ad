#pragma once

#include <signal.h>

namespace noeda {

// Writing to a pipe or socket whose reader has gone raises SIGPIPE on the
// writing thread, which would end the program. While this lives the signal
// is blocked on this thread, so the write fails with EPIPE instead; a
// SIGPIPE raised meanwhile is taken back, so it never reaches the program.
// Other threads are untouched.
class BrokenPipeBlock {
 public:
  BrokenPipeBlock();
  ~BrokenPipeBlock();
  BrokenPipeBlock(const BrokenPipeBlock&) = delete;
  BrokenPipeBlock& operator=(const BrokenPipeBlock&) = delete;

 private:
  sigset_t pipeOnly_{};
  sigset_t previous_{};
  bool wasPending_ = false;
};

}  // namespace noeda
