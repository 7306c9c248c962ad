#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace noeda::test {

namespace {

using namespace std::chrono_literals;

std::vector<std::string> mergedEnvironment(const Environment& overrides) {
  Environment merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const auto equals = text.find('=');
    if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [key, value] : overrides) {
    if (value.empty()) {
      merged.erase(key);
    } else {
      merged[key] = value;
    }
  }
  std::vector<std::string> lines;
  for (const auto& [key, value] : merged) lines.push_back(key + "=" + value);
  return lines;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& string : strings) result.push_back(string.data());
  result.push_back(nullptr);
  return result;
}

// Standard output to `outputFd`, standard error dropped, `passFd` as 3; in a
// process group of its own, so stopping it reaches what it starts.
pid_t spawn(const std::vector<std::string>& argv, const Environment& environment, int outputFd,
            std::optional<int> passFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (passFd) posix_spawn_file_actions_adddup2(&actions, *passFd, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);

  std::vector<std::string> args = argv;
  std::vector<std::string> env = mergedEnvironment(environment);
  auto argp = pointers(args);
  auto envp = pointers(env);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argp[0], &actions, &attributes, argp.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

bool waitWithDeadline(pid_t pid, std::chrono::milliseconds timeout, int* status) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t done = waitpid(pid, status, WNOHANG);
    if (done == pid || (done < 0 && errno == ECHILD)) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

void terminate(pid_t pid) {
  int status = 0;
  kill(-pid, SIGTERM);
  if (!waitWithDeadline(pid, 2s, &status)) {
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& environment,
                           std::optional<int> passFd) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  pid_ = spawn(argv, environment, fds[1], passFd);
  close(fds[1]);
  if (pid_ <= 0) {
    pid_ = -1;
    close(fds[0]);
    return;
  }
  readFd_ = fds[0];
  // Polls, so that output held open by something the program left behind
  // cannot keep the reader from finishing once the program is gone.
  reader_ = std::thread([this] {
    char buffer[4096];
    for (;;) {
      pollfd fd{readFd_, POLLIN, 0};
      const int ready = poll(&fd, 1, 50);
      if (ready == 0) {
        if (stopping_) break;
        continue;
      }
      if (ready < 0 && errno == EINTR) continue;
      const ssize_t n = ready > 0 ? read(readFd_, buffer, sizeof buffer) : -1;
      if (n <= 0) break;
      std::lock_guard lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(n));
    }
  });
}

ChildProcess::~ChildProcess() { stop(); }

void ChildProcess::finishReading() {
  stopping_ = true;
  if (reader_.joinable()) reader_.join();
  if (readFd_ >= 0) {
    close(readFd_);
    readFd_ = -1;
  }
}

void ChildProcess::stop() {
  if (pid_ > 0) terminate(pid_);
  pid_ = -1;
  finishReading();
}

int ChildProcess::waitForExit() {
  if (pid_ <= 0) return -1;
  int status = 0;
  const pid_t ended = waitpid(pid_, &status, 0);
  pid_ = -1;
  finishReading();
  if (ended <= 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::optional<int> ChildProcess::waitForExitWithin(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  int status = 0;
  if (!waitWithDeadline(pid_, timeout, &status)) return std::nullopt;
  pid_ = -1;
  finishReading();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ChildProcess::output() const {
  std::lock_guard lock(mutex_);
  return output_;
}

std::optional<std::string> ChildProcess::firstLine(std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard lock(mutex_);
      const auto newline = output_.find('\n');
      if (newline != std::string::npos) return output_.substr(0, newline);
    }
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

CommandResult runCommand(const std::vector<std::string>& argv, const Environment& environment,
                         std::chrono::milliseconds timeout) {
  CommandResult result;
  ChildProcess child(argv, environment);
  const std::optional<int> status = child.waitForExitWithin(timeout);
  if (!status) return result;  // still running: the child's destructor stops it
  result.exitStatus = *status;
  result.output = child.output();
  return result;
}

std::string pathOf(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    if (access((folder + "/" + program).c_str(), X_OK) == 0) return folder + "/" + program;
  }
  return {};
}

bool onPath(const std::string& program) { return !pathOf(program).empty(); }

}  // namespace noeda::test
