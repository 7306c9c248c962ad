#include "platform/posix/posix_process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <thread>

#include "model/utf8.h"

extern char** environ;

namespace noeda {
namespace {

using SteadyClock = std::chrono::steady_clock;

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

class FileActions {
 public:
  FileActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
  ~FileActions() {
    if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  bool ok_ = false;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { ok_ = ::posix_spawnattr_init(&attributes_) == 0; }
  ~SpawnAttributes() {
    if (ok_) ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  bool ok() const { return ok_; }
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
  bool ok_ = false;
};

std::string_view variableName(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// This process's environment with the request's changes on top.
std::vector<std::string> childEnvironment(const ProcessRequest& request) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
  }
  // Not a structured binding: clang before 16 cannot capture one in a lambda.
  for (const auto& variable : request.environment) {
    const std::string& name = variable.first;
    std::erase_if(entries, [&](const std::string& entry) { return variableName(entry) == name; });
    if (variable.second) entries.push_back(name + "=" + *variable.second);
  }
  return entries;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  result.reserve(strings.size() + 1);
  for (auto& string : strings) result.push_back(string.data());
  result.push_back(nullptr);
  return result;
}

// `outputFd` < 0 sends standard output to /dev/null.
bool configureFileActions(FileActions& actions, int outputFd,
                          const std::optional<std::string>& workingDirectory) {
  auto* raw = actions.get();
  const bool outputSet =
      outputFd >= 0
          ? ::posix_spawn_file_actions_adddup2(raw, outputFd, STDOUT_FILENO) == 0
          : ::posix_spawn_file_actions_addopen(raw, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0;
  return ::posix_spawn_file_actions_addopen(raw, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
         outputSet &&
         ::posix_spawn_file_actions_addopen(raw, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
         // Descriptors opened elsewhere in this process without O_CLOEXEC
         // (by a library, or on another thread) must not reach the child.
         ::posix_spawn_file_actions_addclosefrom_np(raw, STDERR_FILENO + 1) == 0 &&
         (!workingDirectory ||
          ::posix_spawn_file_actions_addchdir_np(raw, workingDirectory->c_str()) == 0);
}

bool configureAttributes(SpawnAttributes& attributes) {
  // The child starts with no blocked signals and the default handling of
  // the ones this process may ignore, so SIGTERM and SIGPIPE work on it.
  sigset_t noSignals;
  sigemptyset(&noSignals);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGCHLD, SIGXFSZ}) {
    sigaddset(&defaults, signal);
  }
  auto* raw = attributes.get();
  return ::posix_spawnattr_setflags(
             raw, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
         ::posix_spawnattr_setpgroup(raw, 0) == 0 &&
         ::posix_spawnattr_setsigmask(raw, &noSignals) == 0 &&
         ::posix_spawnattr_setsigdefault(raw, &defaults) == 0;
}

// Milliseconds until `until` for poll(), rounded up so the loop does not
// spin just before the deadline; -1 for no deadline.
int pollTimeout(const std::optional<SteadyClock::time_point>& until) {
  if (!until) return -1;
  const auto left = *until - SteadyClock::now();
  if (left <= SteadyClock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

struct OutputBuffer {
  std::string text;
  bool truncated = false;

  void append(const char* data, std::size_t size) {
    const std::size_t room = PosixProcessRunner::outputLimit - text.size();
    if (size > room) {
      truncated = true;
      size = room;
    }
    text.append(data, size);
  }
};

enum class ReadEnd { endOfFile, deadline };

// Reads the pipe until EOF or until `until`.
ReadEnd readOutput(int fd, const std::optional<SteadyClock::time_point>& until,
                   OutputBuffer& output) {
  char chunk[65536];
  while (true) {
    pollfd entry{fd, POLLIN, 0};
    const int timeout = pollTimeout(until);
    const int ready = ::poll(&entry, 1, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return ReadEnd::endOfFile;  // nothing sensible left to read from
    }
    if (ready == 0) {
      if (timeout != 0 || !until || SteadyClock::now() >= *until) return ReadEnd::deadline;
      continue;
    }
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return ReadEnd::endOfFile;
    }
    if (count == 0) return ReadEnd::endOfFile;
    output.append(chunk, static_cast<std::size_t>(count));
  }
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

// Waits for the child to exit until `until`; true if it did.
bool waitForExit(pid_t pid, const std::optional<SteadyClock::time_point>& until, int& status) {
  if (!until) return reap(pid, 0, status);
  auto pause = std::chrono::milliseconds(1);
  while (true) {
    if (reap(pid, WNOHANG, status)) return true;
    const auto now = SteadyClock::now();
    if (now >= *until) return false;
    std::this_thread::sleep_for(std::min<SteadyClock::duration>(pause, *until - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

// SIGTERM to the whole group, SIGKILL after the grace, then reap. The child
// is not reaped before this, so its group ID cannot have been reused.
void terminateGroup(pid_t pid, int readFd, OutputBuffer& output, int& status) {
  // The group exists while its leader is unreaped; signalling the leader
  // alone is only a fallback, so the wait below can never hang.
  if (::kill(-pid, SIGTERM) != 0) ::kill(pid, SIGTERM);
  const auto graceEnd = SteadyClock::now() + PosixProcessRunner::terminationGrace;
  // Output written while the group shuts down still counts as read in time.
  if (readFd >= 0) readOutput(readFd, graceEnd, output);
  bool exited = waitForExit(pid, graceEnd, status);
  // Members that outlived the leader, or ignored SIGTERM, are killed too.
  if (::kill(-pid, SIGKILL) != 0 && !exited) ::kill(pid, SIGKILL);
  if (!exited) reap(pid, 0, status);
}

}  // namespace

ProcessResult PosixProcessRunner::run(const ProcessRequest& request) {
  ProcessResult result;
  Descriptor readEnd;
  Descriptor writeEnd;
  if (request.captureOutput) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
    readEnd.reset(pipeFds[0]);
    writeEnd.reset(pipeFds[1]);
    if (writeEnd.get() <= STDERR_FILENO) {
      // With a standard stream closed in this process the pipe may land on
      // 0-2, where the child's own redirections would overwrite it.
      const int moved = ::fcntl(writeEnd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
      if (moved < 0) return result;
      writeEnd.reset(moved);
    }
  }

  FileActions actions;
  SpawnAttributes attributes;
  if (!actions.ok() || !attributes.ok() ||
      !configureFileActions(actions, writeEnd.get(), request.workingDirectory) ||
      !configureAttributes(attributes)) {
    return result;
  }

  std::vector<std::string> argumentStrings;
  argumentStrings.reserve(request.arguments.size() + 1);
  argumentStrings.push_back(request.executable);
  argumentStrings.insert(argumentStrings.end(), request.arguments.begin(), request.arguments.end());
  std::vector<std::string> environmentStrings = childEnvironment(request);
  auto argv = pointers(argumentStrings);
  auto envp = pointers(environmentStrings);

  const auto start = SteadyClock::now();
  std::optional<SteadyClock::time_point> until;
  if (request.deadline) {
    until = start + std::chrono::duration_cast<SteadyClock::duration>(*request.deadline);
  }

  pid_t pid = -1;
  // glibc reports exec and chdir failures here, so a missing program is a
  // failed launch rather than a child exiting with 127.
  if (::posix_spawn(&pid, request.executable.c_str(), actions.get(), attributes.get(), argv.data(),
                    envp.data()) != 0) {
    return result;
  }
  result.launched = true;
  writeEnd.reset();

  OutputBuffer output;
  int status = -1;  // reads as neither exited nor signalled until reaped
  // Without a pipe there is no end of output to wait for: whatever the child
  // left running may keep going once the child itself has exited.
  bool timedOut =
      readEnd.get() >= 0 && readOutput(readEnd.get(), until, output) == ReadEnd::deadline;
  if (!timedOut) timedOut = !waitForExit(pid, until, status);
  if (timedOut) {
    terminateGroup(pid, readEnd.get(), output, status);
  }
  readEnd.reset();

  result.timedOut = timedOut;
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  std::string& text = output.text;
  if (!request.outputAsWritten) {
    // Cut-off output may end inside a character; the part before it counts.
    if (output.truncated || timedOut) text.resize(lengthWithoutPartialCharacter(text));
    if (!isValidUtf8(text)) text.clear();
  }
  result.standardOutput = std::move(text);
  return result;
}

}  // namespace noeda
