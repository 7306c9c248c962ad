#include "platform/browser/host_loop.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>

#include "platform/browser/host_diagnostics.h"

namespace noeda {
namespace {

using Clock = std::chrono::steady_clock;

// At most one attempt this often, so a program that hangs up at once
// (refusing us) cannot make the host spin.
constexpr std::chrono::seconds retryInterval{2};

enum class WriteResult { written, closed, failed };

WriteResult writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno == EPIPE ? WriteResult::closed : WriteResult::failed;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return WriteResult::written;
}

int exitStatusFor(HostEnd end) {
  return end == HostEnd::browserClosed ? hostExitClosed : hostExitBadInput;
}

int millisecondsUntil(Clock::time_point moment) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(moment - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Connection attempts on their schedule, with a line on each change of
// state rather than on each attempt.
class Reconnector {
 public:
  Reconnector(HostSession& session, ProgramSocket& program)
      : session_(session), program_(program) {}

  void attemptIfDue() {
    if (program_.connected()) {
      wasConnected_ = true;
      return;
    }
    if (wasConnected_) {
      hostDiagnostic("the program went away; trying again every few seconds");
      wasConnected_ = false;
    }
    const auto now = Clock::now();
    if (now < nextAttempt_) return;
    nextAttempt_ = now + retryInterval;
    const ProgramSocket::Attempt attempt = program_.connect();
    if (attempt != last_ && attempt == ProgramSocket::Attempt::otherUser) {
      hostDiagnostic("the bridge's socket belongs to another user; not using it");
    }
    last_ = attempt;
    if (attempt == ProgramSocket::Attempt::connected) {
      hostDiagnostic("connected to the program");
      wasConnected_ = true;
      session_.programConnected();
    }
  }

  // How long poll may sleep: until the next attempt while disconnected.
  int pollTimeout() const { return program_.connected() ? -1 : millisecondsUntil(nextAttempt_); }

 private:
  HostSession& session_;
  ProgramSocket& program_;
  Clock::time_point nextAttempt_ = Clock::now();
  ProgramSocket::Attempt last_ = ProgramSocket::Attempt::absent;
  bool wasConnected_ = false;
};

}  // namespace

int runHostLoop(HostSession& session, ProgramSocket& program, HostPipes pipes) {
  Reconnector reconnector(session, program);
  char chunk[65536];
  while (true) {
    reconnector.attemptIfDue();
    switch (writeAll(pipes.toBrowser, session.takeReplies())) {
      case WriteResult::written:
        break;
      case WriteResult::closed:
        return hostExitClosed;
      case WriteResult::failed:
        hostDiagnostic("cannot write to the browser");
        return hostExitFailed;
    }
    if (const auto end = session.end()) {
      if (*end != HostEnd::browserClosed) hostDiagnostic(describe(*end));
      return exitStatusFor(*end);
    }

    pollfd watched[2] = {{pipes.fromBrowser, POLLIN, 0}, {program.descriptor(), POLLIN, 0}};
    const nfds_t count = program.connected() ? 2 : 1;
    if (::poll(watched, count, reconnector.pollTimeout()) < 0) {
      if (errno == EINTR) continue;
      hostDiagnostic("poll failed");
      return hostExitFailed;
    }
    if (count == 2 && watched[1].revents != 0) program.drain();
    if (watched[0].revents != 0) {
      const ssize_t read = ::read(pipes.fromBrowser, chunk, sizeof chunk);
      if (read > 0) {
        session.receive(std::string_view(chunk, static_cast<std::size_t>(read)));
      } else if (read == 0 || (errno != EINTR && errno != EAGAIN)) {
        session.receiveEnd();
      }
    }
  }
}

}  // namespace noeda
