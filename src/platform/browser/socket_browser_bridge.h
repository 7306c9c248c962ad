#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/browser/private_socket.h"
#include "tracking/browser_bridge.h"

namespace noeda {

// The program's end of the browser bridge: a Unix socket that the native
// hosts the browsers start connect to, each reporting its browser's active
// tab whenever it changes. A host is believed only for the browser that is
// its parent process and only when it runs as this user; anything else is
// disconnected. Hosts are served on a thread of the bridge's own; the
// BrowserBridge questions may come from any thread.
class SocketBrowserBridge final : public BrowserBridge {
 public:
  // The application identity of a browser's process, the one the workspace
  // gives its windows; none when it cannot tell. Called on the bridge's
  // thread.
  using IdentifyBrowser = std::function<std::optional<std::string>(pid_t browserProcessID)>;

  // `socketPath` is browserBridgeSocketPath() in the program; without one
  // the bridge never listens. Starts nothing.
  SocketBrowserBridge(std::optional<std::string> socketPath, IdentifyBrowser identify,
                      std::string procRoot = "/proc");
  // Stops.
  ~SocketBrowserBridge() override;
  SocketBrowserBridge(const SocketBrowserBridge&) = delete;
  SocketBrowserBridge& operator=(const SocketBrowserBridge&) = delete;

  // Listens and serves hosts. False, with the reason in the debug log, when
  // there is no socket path, its folder is not private to this user, or
  // another live program listens there. True when already started.
  bool start();
  // Disconnects every host, stops listening and removes the socket file.
  void stop();

  std::optional<std::string> activeTabURL(const std::string& bundleIdentifier) override;
  bool isConnected(const std::string& bundleIdentifier) override;

 private:
  struct Host;
  // What a host last reported, as the questions see it.
  struct LatestReport {
    std::string browser;
    std::optional<std::string> url;
    std::uint64_t sequence = 0;  // higher: reported later
  };

  void serve();
  void acceptHosts(std::map<int, Host>& hosts);
  // False when the host is to be disconnected.
  bool readFrom(Host& host);
  bool handleReport(Host& host, const std::string& payload);
  void forget(std::uint64_t connection);

  const std::optional<std::string> socketPath_;
  const IdentifyBrowser identify_;
  const std::string procRoot_;

  PrivateSocket listener_;
  int wakeFd_ = -1;
  std::thread thread_;
  std::uint64_t nextConnection_ = 0;  // serving thread only
  std::uint64_t nextSequence_ = 0;    // serving thread only

  std::mutex mutex_;
  std::map<std::uint64_t, LatestReport> latest_;  // by connection; guarded by mutex_
};

}  // namespace noeda
