#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace noeda::test {

using Environment = std::map<std::string, std::string>;

// A program the X fixture runs in the background; stopped (SIGTERM, then
// SIGKILL) when destroyed.
class ChildProcess {
 public:
  // `environment` entries override or add to this process's environment (an
  // empty value removes the variable);
  // `passFd`, when set, becomes the child's file descriptor 3.
  ChildProcess(const std::vector<std::string>& argv, const Environment& environment,
               std::optional<int> passFd = std::nullopt);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  void stop();

 private:
  pid_t pid_ = -1;
};

struct CommandResult {
  int exitStatus = -1;  // -1 when it could not run, was killed or timed out
  std::string output;
};

// Runs a program to its end (killed after `timeout`) and collects its
// standard output.
CommandResult runCommand(const std::vector<std::string>& argv, const Environment& environment,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Whether `program` is an executable on PATH.
bool onPath(const std::string& program);

}  // namespace noeda::test
