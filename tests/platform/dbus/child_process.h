#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace noeda::test {

// A program the fixture runs, with its standard output collected by a
// thread. Stopped (SIGTERM, then SIGKILL) when destroyed.
class ChildProcess {
 public:
  // `environment` entries override or add to this process's environment.
  ChildProcess(const std::vector<std::string>& argv,
               const std::map<std::string, std::string>& environment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  std::string output() const;
  // The first line of output, once it is there.
  std::optional<std::string> firstLine(std::chrono::milliseconds timeout) const;
  void stop();
  // The exit status once the program has ended by itself; -1 if it failed
  // to start or was killed by a signal.
  int waitForExit();

 private:
  pid_t pid_ = -1;
  int readFd_ = -1;
  mutable std::mutex mutex_;
  std::string output_;
  std::thread reader_;
};

// The directory on PATH holding `program`, if any.
std::optional<std::string> findOnPath(const std::string& program);

}  // namespace noeda::test
