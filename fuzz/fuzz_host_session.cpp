// The native host's session fed arbitrary bytes from the browser while its
// program comes and goes. It must never crash, answer only in whole frames
// of the replies it knows, send the program only reports that parse, and do
// nothing at all once it has ended.
//
// Input: a list of steps, each a byte: 0 bytes from the browser (the next
// byte says how many follow), 1 the program goes away, 2 it comes back, 3
// the next send fails, 4 the browser closes the pipe.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/browser/bridge_messages.h"
#include "platform/browser/host_session.h"
#include "platform/browser/native_frame.h"

namespace {

using namespace noeda;

const BrowserIdentity browser{4242, "/usr/lib/chromium/chromium"};

void check(bool condition) {
  if (!condition) std::abort();
}

class FlakyProgram final : public ProgramLink {
 public:
  bool up = true;
  bool failNext = false;
  std::size_t sends = 0;
  FrameReader received{1 << 20};

  bool connected() const override { return up; }
  bool send(std::string_view frame) override {
    check(up);
    if (failNext) {
      failNext = false;
      up = false;
      return false;
    }
    ++sends;
    received.append(frame);
    return true;
  }
};

// Takes the replies, which must be whole known frames; true once a refusal
// was among them.
bool takeReplies(HostSession& session) {
  FrameReader replies(1 << 20);
  replies.append(session.takeReplies());
  bool refused = false;
  for (auto next = replies.next(); next.status == FrameReader::Status::frame;
       next = replies.next()) {
    check(!refused);  // nothing after the refusal
    if (next.payload == encodeHostReply(true) || next.payload == encodeHostReply(false)) {
      continue;
    }
    check(session.end().has_value() && next.payload == encodeHostRefusal(*session.end()));
    refused = true;
  }
  check(replies.buffered() == 0 && !replies.poisoned());
  return refused;
}

void checkReports(FlakyProgram& program) {
  for (auto next = program.received.next(); next.status == FrameReader::Status::frame;
       next = program.received.next()) {
    const auto report = parseHostReport(next.payload);
    check(report && report->browserPid == browser.pid && report->browserExe == browser.executable);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FlakyProgram program;
  HostSession session(browser, program);
  std::size_t at = 0;
  while (at < size) {
    const bool endedBefore = session.end().has_value();
    const std::size_t sendsBefore = program.sends;
    switch (data[at++] % 5) {
      case 0: {
        std::size_t length = 0;
        if (at < size) {
          const std::size_t wanted = data[at++];
          length = std::min(wanted, size - at);
        }
        session.receive(std::string_view(reinterpret_cast<const char*>(data) + at, length));
        at += length;
        break;
      }
      case 1:
        program.up = false;
        break;
      case 2:
        if (!program.up) {
          program.up = true;
          session.programConnected();
        }
        break;
      case 3:
        program.failNext = true;
        break;
      case 4:
        session.receiveEnd();
        break;
    }
    const bool refused = takeReplies(session);
    if (endedBefore) check(!refused && program.sends == sendsBefore);
    checkReports(program);
  }
  return 0;
}
