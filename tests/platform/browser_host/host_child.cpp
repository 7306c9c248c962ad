#include "platform/browser_host/host_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/browser/native_frame.h"

extern char** environ;

namespace noeda::test {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> environmentWith(const std::string& runtimeFolder) {
  std::vector<std::string> lines;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "XDG_RUNTIME_DIR=", 16) != 0) lines.emplace_back(*entry);
  }
  lines.push_back("XDG_RUNTIME_DIR=" + runtimeFolder);
  return lines;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& string : strings) result.push_back(string.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

HostChild::HostChild(const std::vector<std::string>& argv, const std::string& runtimeFolder) {
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return;
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::vector<std::string> args = argv;
  std::vector<std::string> env = environmentWith(runtimeFolder);
  auto argp = pointers(args);
  auto envp = pointers(env);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  input_ = in[1];
  output_ = out[0];
  errors_ = err[0];
}

HostChild::~HostChild() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (int fd : {input_, output_, errors_}) {
    if (fd >= 0) ::close(fd);
  }
}

void HostChild::send(std::string_view bytes) {
  while (input_ >= 0 && !bytes.empty()) {
    const ssize_t written = ::write(input_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void HostChild::closeInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

bool HostChild::readSome(int fd, std::string& into, std::chrono::milliseconds timeout) {
  pollfd entry{fd, POLLIN, 0};
  if (::poll(&entry, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char chunk[65536];
  const ssize_t count = ::read(fd, chunk, sizeof chunk);
  if (count <= 0) return false;
  into.append(chunk, static_cast<std::size_t>(count));
  return true;
}

std::optional<std::string> HostChild::readFrame(std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  while (true) {
    if (outputBytes_.size() >= frameHeaderSize) {
      std::uint32_t length = 0;
      std::memcpy(&length, outputBytes_.data(), frameHeaderSize);
      if (outputBytes_.size() >= frameHeaderSize + length) {
        std::string payload = outputBytes_.substr(frameHeaderSize, length);
        outputBytes_.erase(0, frameHeaderSize + length);
        return payload;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0 || !readSome(output_, outputBytes_, left)) return std::nullopt;
  }
}

std::string HostChild::remainingOutput() {
  while (readSome(output_, outputBytes_, std::chrono::milliseconds(0))) {
  }
  return std::exchange(outputBytes_, {});
}

std::optional<int> HostChild::waitForExit(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return std::nullopt;
  const auto until = Clock::now() + timeout;
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string HostChild::diagnostics() {
  while (readSome(errors_, errorBytes_, std::chrono::milliseconds(0))) {
  }
  return errorBytes_;
}

}  // namespace noeda::test
