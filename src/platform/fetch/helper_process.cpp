#include "platform/fetch/helper_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "runtime/log.h"

extern char** environ;

namespace noeda {
namespace {

using SteadyClock = std::chrono::steady_clock;

// How long a helper that has closed its output may take to exit, and how
// long one told to stop (SIGTERM: it removes its partial download) has
// before SIGKILL.
constexpr std::chrono::seconds exitGrace{5};
constexpr std::chrono::milliseconds terminationGrace{500};

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

class SpawnSetup {
 public:
  SpawnSetup() {
    ok_ = ::posix_spawn_file_actions_init(&actions_) == 0;
    if (::posix_spawnattr_init(&attributes_) != 0) {
      if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
      ok_ = false;
    }
  }
  ~SpawnSetup() {
    if (!ok_) return;
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // The child's standard input and output are `childFd`; descriptors this
  // process opened without O_CLOEXEC (a library, another thread) stay
  // behind. No blocked signals and default handling for the ones this
  // process may ignore, so SIGTERM and SIGPIPE work on the helper.
  bool configure(int childFd) {
    if (!ok_) return false;
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGCHLD, SIGXFSZ}) {
      sigaddset(&defaults, signal);
    }
    return ::posix_spawn_file_actions_adddup2(&actions_, childFd, STDIN_FILENO) == 0 &&
           ::posix_spawn_file_actions_adddup2(&actions_, childFd, STDOUT_FILENO) == 0 &&
           ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1) == 0 &&
           ::posix_spawnattr_setflags(&attributes_,
                                      POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
           ::posix_spawnattr_setsigmask(&attributes_, &noSignals) == 0 &&
           ::posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0;
  }
  posix_spawn_file_actions_t* actions() { return &actions_; }
  posix_spawnattr_t* attributes() { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
  bool ok_ = false;
};

int pollTimeout(const std::optional<SteadyClock::time_point>& until) {
  if (!until) return -1;
  const auto left = *until - SteadyClock::now();
  if (left <= SteadyClock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// waitpid without giving up on signals; true once the child was reaped.
bool reap(pid_t pid, int options, int& status) {
  while (true) {
    const pid_t result = ::waitpid(pid, &status, options);
    if (result == pid) return true;
    if (result == 0) return false;
    if (errno != EINTR) return true;  // ECHILD: nothing left to wait for
  }
}

bool waitForExit(pid_t pid, SteadyClock::time_point until, int& status) {
  auto pause = std::chrono::milliseconds(1);
  while (true) {
    if (reap(pid, WNOHANG, status)) return true;
    const auto now = SteadyClock::now();
    if (now >= until) return false;
    std::this_thread::sleep_for(std::min<SteadyClock::duration>(pause, until - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

// The child is not reaped before this, so its pid cannot have been reused.
void terminate(pid_t pid, int& status) {
  ::kill(pid, SIGTERM);
  if (waitForExit(pid, SteadyClock::now() + terminationGrace, status)) return;
  ::kill(pid, SIGKILL);
  reap(pid, 0, status);
}

enum class Exchange { endOfOutput, deadline, overLimit };

// Writes `input` and reads the output until the child closes it.
Exchange exchange(int fd, std::string_view input, std::size_t outputLimit,
                  const std::optional<SteadyClock::time_point>& until, std::string& output) {
  char chunk[65536];
  bool writing = true;
  while (true) {
    if (writing && input.empty()) {
      ::shutdown(fd, SHUT_WR);  // the end of the request
      writing = false;
    }
    pollfd entry{fd, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0};
    const int ready = ::poll(&entry, 1, pollTimeout(until));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Exchange::endOfOutput;  // nothing sensible left to read from
    }
    if (ready == 0) return Exchange::deadline;
    if (writing && (entry.revents & (POLLOUT | POLLERR))) {
      const ssize_t sent = ::send(fd, input.data(), input.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent >= 0) {
        input.remove_prefix(static_cast<std::size_t>(sent));
      } else if (errno != EINTR && errno != EAGAIN) {
        writing = false;  // it stopped reading; its answer says the rest
      }
    }
    if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t count = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
      if (count < 0 && errno != EINTR && errno != EAGAIN) return Exchange::endOfOutput;
      if (count == 0) return Exchange::endOfOutput;
      if (count > 0) {
        if (static_cast<std::size_t>(count) > outputLimit - output.size()) {
          return Exchange::overLimit;
        }
        output.append(chunk, static_cast<std::size_t>(count));
      }
    }
  }
}

}  // namespace

HelperRun runHelper(const std::string& path, std::string_view input, std::size_t outputLimit,
                    std::optional<std::chrono::steady_clock::duration> deadline) {
  HelperRun run;
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    debugLog(std::string("https: no socket pair for the helper: ") + std::strerror(errno));
    return run;
  }
  Descriptor ours(pair[0]);
  Descriptor theirs(pair[1]);
  if (theirs.get() <= STDERR_FILENO) {
    // With a standard stream closed in this process the socket may land on
    // 0-2, where the child's own redirections would overwrite it.
    const int moved = ::fcntl(theirs.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) return run;
    theirs.reset(moved);
  }
  SpawnSetup setup;
  if (!setup.configure(theirs.get())) {
    debugLog("https: could not set up the helper's launch");
    return run;
  }
  std::string argument0 = path;
  char* argv[] = {argument0.data(), nullptr};
  const auto start = SteadyClock::now();
  pid_t pid = -1;
  // glibc reports exec failures here, so a missing helper is a failed
  // launch rather than a child exiting with 127.
  if (const int error =
          ::posix_spawn(&pid, path.c_str(), setup.actions(), setup.attributes(), argv, environ);
      error != 0) {
    debugLog("https: could not start the helper " + path + ": " + std::strerror(error));
    return run;
  }
  run.launched = true;
  theirs.reset();

  std::optional<SteadyClock::time_point> until;
  if (deadline) until = start + *deadline;
  const Exchange end = exchange(ours.get(), input, outputLimit, until, run.output);
  ours.reset();
  int status = -1;  // reads as neither exited nor signalled until reaped
  bool exited = false;
  if (end == Exchange::endOfOutput) {
    auto exitBy = SteadyClock::now() + exitGrace;
    if (until) exitBy = std::max(exitBy, *until);
    exited = waitForExit(pid, exitBy, status);
  }
  if (!exited) {
    debugLog(end == Exchange::overLimit ? "https: the helper wrote too much, stopped"
                                        : "https: the helper ran past its time, stopped");
    terminate(pid, status);
  }
  run.completed = exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (exited && !run.completed) debugLog("https: the helper failed");
  return run;
}

}  // namespace noeda
