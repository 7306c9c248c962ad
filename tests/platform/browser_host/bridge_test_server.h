#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/browser/bridge_messages.h"
#include "platform/browser/native_frame.h"

namespace noeda::test {

// The program's end of the bridge, as a test plays it: a real listening
// Unix socket at the bridge's path under `runtimeFolder`, one connection at
// a time.
class BridgeTestServer {
 public:
  explicit BridgeTestServer(std::string runtimeFolder);
  ~BridgeTestServer();
  BridgeTestServer(const BridgeTestServer&) = delete;
  BridgeTestServer& operator=(const BridgeTestServer&) = delete;

  // Listens; with `listenAs`, the socket is made by that user, as far as
  // its peers can tell (needs root).
  bool start(std::optional<uid_t> listenAs = std::nullopt);
  // The program quits: its connection and socket are gone.
  void stop();

  // Waits for the host to connect.
  bool accept(std::chrono::milliseconds timeout);
  // The next report on the connection, if one comes in time.
  std::optional<HostReport> readReport(std::chrono::milliseconds timeout);
  // Whether the host closed the connection within `timeout`.
  bool hostHungUp(std::chrono::milliseconds timeout);

  std::string path() const { return path_; }

 private:
  std::string path_;
  int listener_ = -1;
  int connection_ = -1;
  FrameReader frames_{maxFrameFromBrowser};
};

}  // namespace noeda::test
