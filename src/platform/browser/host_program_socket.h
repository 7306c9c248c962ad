#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/browser/host_session.h"

namespace noeda {

// The host's end of the bridge's Unix socket. It talks only to a server of
// its own user: anyone may create a socket at a path, but not with our
// credentials.
class ProgramSocket final : public ProgramLink {
 public:
  enum class Attempt {
    connected,
    absent,     // no program is listening (or the path cannot be used)
    otherUser,  // a server of another user: left at once, nothing sent
  };

  // No path: no usable runtime folder, so never connected.
  explicit ProgramSocket(std::optional<std::string> path);
  ~ProgramSocket() override;
  ProgramSocket(const ProgramSocket&) = delete;
  ProgramSocket& operator=(const ProgramSocket&) = delete;

  // One attempt at connecting, while disconnected.
  Attempt connect();
  void disconnect();

  bool connected() const override { return fd_ >= 0; }
  bool send(std::string_view frame) override;

  // The descriptor to watch for the program hanging up; -1 while
  // disconnected.
  int descriptor() const { return fd_; }
  // Reads what the descriptor has, once poll reports it. The program sends
  // nothing we act on; false when it has gone, and the link is then closed.
  bool drain();

 private:
  std::optional<std::string> path_;
  int fd_ = -1;
};

}  // namespace noeda
