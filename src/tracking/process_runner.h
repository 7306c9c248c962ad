#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/time.h"

namespace noeda {

struct ProcessRequest {
  std::string executable;  // an absolute path; no shell is involved
  std::vector<std::string> arguments;
  // Variables set (or, with no value, removed) on top of this process's
  // environment.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  std::optional<std::string> workingDirectory;
  // After this long the process is terminated and reaped; output read until
  // then is kept.
  std::optional<Seconds> deadline;
  // When false, standard output goes to /dev/null and run() returns once the
  // child has exited, even while something it started still runs.
  bool captureOutput = true;
  // When true, standard output comes back byte for byte, UTF-8 or not: a
  // file name is bytes, and a name that is not UTF-8 still names a folder.
  bool outputAsWritten = false;
  // What the child reads on standard input, followed by its end; without it
  // standard input is empty. For text that must not show in the process
  // list, as arguments do.
  std::optional<std::string> standardInput = std::nullopt;
};

struct ProcessResult {
  bool launched = false;
  bool timedOut = false;
  // The exit status when the process exited normally.
  std::optional<int> exitStatus;
  // Standard output as UTF-8 text; output that is not valid UTF-8 reads as
  // empty, unless the request asked for the output as written.
  std::string standardOutput;
};

// Runs outside programs. run() blocks until the process has ended and been
// reaped, so callers use it from a worker queue; it may run on several
// threads at once.
class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  virtual ProcessResult run(const ProcessRequest& request) = 0;
};

}  // namespace noeda
