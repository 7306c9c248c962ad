#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace noeda::test {

// The host program run as a browser runs it: its standard input and output
// are pipes to this process, its standard error is kept for reading. Killed
// when destroyed.
class HostChild {
 public:
  HostChild(const std::vector<std::string>& argv, const std::string& runtimeFolder);
  ~HostChild();
  HostChild(const HostChild&) = delete;
  HostChild& operator=(const HostChild&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Writes bytes to the host's standard input.
  void send(std::string_view bytes);
  void closeInput();
  // The next frame the host writes, if it comes in time.
  std::optional<std::string> readFrame(std::chrono::milliseconds timeout);
  // Everything the host wrote to standard output after its last frame
  // read; call once it has ended.
  std::string remainingOutput();
  // The exit status once it ends by itself in time; -1 if it was killed.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout);
  // Its standard error so far.
  std::string diagnostics();

 private:
  bool readSome(int fd, std::string& into, std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int errors_ = -1;
  std::string outputBytes_;
  std::string errorBytes_;
};

}  // namespace noeda::test
