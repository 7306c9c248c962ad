#include "platform/posix/posix_process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <thread>

#include "model/utf8.h"
#include "platform/posix/broken_pipe_block.h"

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

// `inputFd` < 0 reads standard input from /dev/null, `outputFd` < 0 sends
// standard output there.
bool configureFileActions(FileActions& actions, int inputFd, int outputFd,
                          const std::optional<std::string>& workingDirectory) {
  auto* raw = actions.get();
  const bool inputSet =
      inputFd >= 0
          ? ::posix_spawn_file_actions_adddup2(raw, inputFd, STDIN_FILENO) == 0
          : ::posix_spawn_file_actions_addopen(raw, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0;
  const bool outputSet =
      outputFd >= 0
          ? ::posix_spawn_file_actions_adddup2(raw, outputFd, STDOUT_FILENO) == 0
          : ::posix_spawn_file_actions_addopen(raw, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0;
  return inputSet && outputSet &&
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

// The rest of the request's standard input, written as the pipe takes it.
struct InputFeed {
  Descriptor fd;
  std::string_view left;

  bool open() const { return fd.get() >= 0; }
  // Writes what the pipe takes now; closes it when all is written or the
  // child will read no more.
  void writeSome() {
    while (!left.empty()) {
      const ssize_t count = ::write(fd.get(), left.data(), left.size());
      if (count > 0) {
        left.remove_prefix(static_cast<std::size_t>(count));
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && errno == EAGAIN) return;
      break;  // EPIPE: the child closed its input; the rest is not wanted
    }
    fd.reset();
  }
};

enum class ReadEnd { endOfFile, deadline };

// Feeds the input and reads the output pipe (either may be absent) at the
// same time, so a child that writes before it has read all its input never
// blocks against this, until the output ends (or, without one, the input is
// written) or `until`.
ReadEnd exchange(int readFd, InputFeed& input, const std::optional<SteadyClock::time_point>& until,
                 OutputBuffer& output) {
  char chunk[65536];
  bool reading = readFd >= 0;
  while (reading || input.open()) {
    pollfd entries[2];
    nfds_t count = 0;
    if (reading) entries[count++] = {readFd, POLLIN, 0};
    if (input.open()) entries[count++] = {input.fd.get(), POLLOUT, 0};
    const int timeout = pollTimeout(until);
    const int ready = ::poll(entries, count, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return ReadEnd::endOfFile;  // nothing sensible left to read from
    }
    if (ready == 0) {
      if (timeout != 0 || !until || SteadyClock::now() >= *until) return ReadEnd::deadline;
      continue;
    }
    const pollfd* inputEntry = input.open() ? &entries[count - 1] : nullptr;
    if (inputEntry != nullptr && inputEntry->revents != 0) {
      // POLLERR alone: the reading end is gone, and the write says so.
      input.writeSome();
    }
    if (!reading || entries[0].revents == 0) continue;
    const ssize_t read = ::read(readFd, chunk, sizeof chunk);
    if (read < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      reading = false;
      continue;
    }
    if (read == 0) {
      reading = false;
      continue;
    }
    output.append(chunk, static_cast<std::size_t>(read));
  }
  return ReadEnd::endOfFile;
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
  InputFeed noInput;
  if (readFd >= 0) exchange(readFd, noInput, graceEnd, output);
  bool exited = waitForExit(pid, graceEnd, status);
  // Members that outlived the leader, or ignored SIGTERM, are killed too.
  if (::kill(-pid, SIGKILL) != 0 && !exited) ::kill(pid, SIGKILL);
  if (!exited) reap(pid, 0, status);
}

// A pipe whose child's end is above the standard streams: with one of them
// closed in this process a new pipe may land on 0-2, where the child's own
// redirections would overwrite it. `childEnd` is 0 for the reading end.
bool makePipe(Descriptor& readEnd, Descriptor& writeEnd, int childEnd) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  readEnd.reset(pipeFds[0]);
  writeEnd.reset(pipeFds[1]);
  Descriptor& forChild = childEnd == 0 ? readEnd : writeEnd;
  if (forChild.get() <= STDERR_FILENO) {
    const int moved = ::fcntl(forChild.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) return false;
    forChild.reset(moved);
  }
  return true;
}

}  // namespace

ProcessResult PosixProcessRunner::run(const ProcessRequest& request) {
  ProcessResult result;
  Descriptor inputRead;
  InputFeed input;
  if (request.standardInput) {
    if (!makePipe(inputRead, input.fd, 0)) return result;
    const int flags = ::fcntl(input.fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(input.fd.get(), F_SETFL, flags | O_NONBLOCK) != 0) return result;
    input.left = *request.standardInput;
  }
  Descriptor readEnd;
  Descriptor writeEnd;
  if (request.captureOutput && !makePipe(readEnd, writeEnd, 1)) return result;

  FileActions actions;
  SpawnAttributes attributes;
  if (!actions.ok() || !attributes.ok() ||
      !configureFileActions(actions, inputRead.get(), writeEnd.get(), request.workingDirectory) ||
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
  inputRead.reset();

  // A child that exits, or closes its standard input, before reading all of
  // it must not take the program with it.
  const BrokenPipeBlock brokenPipeBlock;
  OutputBuffer output;
  int status = -1;  // reads as neither exited nor signalled until reaped
  // Without a pipe there is no end of output to wait for: whatever the child
  // left running may keep going once the child itself has exited.
  bool timedOut = (readEnd.get() >= 0 || input.open()) &&
                  exchange(readEnd.get(), input, until, output) == ReadEnd::deadline;
  input.fd.reset();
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
