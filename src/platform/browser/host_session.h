#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/browser/bridge_messages.h"
#include "platform/browser/native_frame.h"

namespace noeda {

// The browser that started the host: its process and executable.
struct BrowserIdentity {
  int pid = 0;
  std::string executable;
};

// What the host needs of its connection to the running program.
class ProgramLink {
 public:
  virtual ~ProgramLink() = default;
  virtual bool connected() const = 0;
  // Sends one whole frame. False when the program is gone, which leaves the
  // link disconnected: a frame sent in part would misalign every later one.
  virtual bool send(std::string_view frame) = 0;
};

// Why a host ends.
enum class HostEnd {
  browserClosed,    // the pipe closed between messages: the browser is done with us
  truncatedFrame,   // the pipe closed inside a frame
  emptyFrame,       // a frame of length zero
  frameTooLong,     // a frame over the browser's limit
  malformedMessage  // a frame that is not a tab report
};

// The host's logic, fed with the browser's bytes and the link's events, so
// that it runs the same under the real loop, a test and a fuzzer. Every
// message is checked; each one gets a reply frame, and the program gets the
// latest address whenever it changes and again after every reconnection.
// The first bad byte ends the session: after it nothing can be trusted.
// Reports stay within the browser's frame limit, so the program can read
// them with the same reader: one whose address would not fit goes without.
class HostSession {
 public:
  HostSession(BrowserIdentity browser, ProgramLink& program);

  // Bytes read from the browser, however the reads split its frames.
  void receive(std::string_view bytes);
  // The browser closed its end of the pipe.
  void receiveEnd();
  // The link has just (re)connected: the program has nothing from us yet.
  void programConnected();

  // The reply frames for the browser since the last call, in order.
  std::string takeReplies();
  // Set once the session is over; it then does nothing more.
  std::optional<HostEnd> end() const { return end_; }

 private:
  void handle(std::string_view message);
  void finish(HostEnd reason);
  void forwardLatest();

  BrowserIdentity browser_;
  ProgramLink& program_;
  FrameReader frames_{maxFrameFromBrowser};
  std::optional<TabReport> latest_;
  // Whether the program has the latest on this connection.
  bool latestSent_ = false;
  std::string replies_;
  std::optional<HostEnd> end_;
};

// The reply to a message: whether the program got it (or will, once it can
// be reached again).
std::string encodeHostReply(bool connected);
// The last reply, before the host ends on bad input.
std::string encodeHostRefusal(HostEnd reason);
// The reason in words, for diagnostics and the refusal.
std::string_view describe(HostEnd reason);

}  // namespace noeda
