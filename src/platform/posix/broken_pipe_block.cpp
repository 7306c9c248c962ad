#include "platform/posix/broken_pipe_block.h"

#include <pthread.h>
#include <time.h>

namespace noeda {

BrokenPipeBlock::BrokenPipeBlock() {
  sigemptyset(&pipeOnly_);
  sigaddset(&pipeOnly_, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  wasPending_ = sigismember(&pending, SIGPIPE) == 1;
}

BrokenPipeBlock::~BrokenPipeBlock() {
  // A SIGPIPE pending from before is not ours to take.
  if (!wasPending_) {
    const timespec noWait{};
    while (sigtimedwait(&pipeOnly_, nullptr, &noWait) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace noeda
