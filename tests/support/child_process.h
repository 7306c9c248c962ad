#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace noeda::test {

// Variables that override or add to this process's environment; an empty
// value removes the variable.
using Environment = std::map<std::string, std::string>;

// A program a fixture runs in the background (a display server, a bus, a
// window manager), in its own process group, with its standard output
// collected and its standard error dropped. Stopped when destroyed.
class ChildProcess {
 public:
  // `passFd`, when set, becomes the child's file descriptor 3.
  explicit ChildProcess(const std::vector<std::string>& argv, const Environment& environment = {},
                        std::optional<int> passFd = std::nullopt);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // SIGTERM to the group, SIGKILL after two seconds; always reaped.
  void stop();
  // The exit status once the program has ended by itself; -1 if it did not
  // start or was killed by a signal.
  int waitForExit();
  // The same within `timeout`; none while it still runs.
  std::optional<int> waitForExitWithin(std::chrono::milliseconds timeout);

  std::string output() const;
  // The first line of output, once it is there.
  std::optional<std::string> firstLine(std::chrono::milliseconds timeout) const;

 private:
  void finishReading();

  pid_t pid_ = -1;
  int readFd_ = -1;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::string output_;
  std::thread reader_;
};

struct CommandResult {
  int exitStatus = -1;  // -1 when it could not run, was killed or timed out
  std::string output;
};

// Runs a program to its end (its group killed after `timeout`) and collects
// its standard output.
CommandResult runCommand(const std::vector<std::string>& argv, const Environment& environment = {},
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Where `program` is found as an executable in a folder of PATH; empty
// when it is not.
std::string pathOf(const std::string& program);
// Whether `program` is an executable in a folder of PATH.
bool onPath(const std::string& program);

// Checks `predicate` every 20 ms until it holds or `timeout` passes; whether
// it holds at the end.
template <typename Predicate>
bool waitFor(Predicate predicate, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    if (predicate()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return predicate();
}

}  // namespace noeda::test
