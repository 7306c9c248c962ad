#pragma once

#include <chrono>

#include "tracking/process_runner.h"

namespace noeda {

// Runs a program with posix_spawn: an argument vector and no shell, standard
// error on /dev/null, standard input through a pipe fed while the output is
// read (or /dev/null when the request gives none), standard output through a
// pipe (or /dev/null when the request does not capture it). The
// child leads its own process group, so the deadline stops whatever it
// started as well: SIGTERM to the group, SIGKILL after a short grace, and the
// child is always reaped. No descriptor of this process reaches the child.
class PosixProcessRunner final : public ProcessRunner {
 public:
  // Standard output beyond this is read (so the child never blocks on a
  // full pipe) and dropped.
  static constexpr std::size_t outputLimit = 16 * 1024 * 1024;
  // How long a timed-out group has between SIGTERM and SIGKILL.
  static constexpr std::chrono::milliseconds terminationGrace{200};

  ProcessResult run(const ProcessRequest& request) override;
};

}  // namespace noeda
