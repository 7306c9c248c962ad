#include "platform/browser/socket_browser_bridge.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/browser/bridge_messages.h"
#include "platform/browser/native_frame.h"
#include "platform/browser/peer_process.h"
#include "runtime/log.h"

namespace noeda {
namespace {

// A host wraps an address of up to the browser's message limit in a few
// more fields; the JSON escapes can make that larger.
constexpr std::size_t kMaxReport = 2 * maxFrameFromBrowser;
constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

struct SocketBrowserBridge::Host {
  Host(int socketFd, pid_t peer, std::uint64_t key)
      : fd(socketFd), peerProcessID(peer), connection(key) {}
  int fd;
  pid_t peerProcessID;
  std::uint64_t connection;
  FrameReader reader{kMaxReport};
  pid_t browserProcessID = 0;
  std::optional<std::string> browser;
};

SocketBrowserBridge::SocketBrowserBridge(std::optional<std::string> socketPath,
                                         IdentifyBrowser identify, std::string procRoot)
    : socketPath_(std::move(socketPath)),
      identify_(std::move(identify)),
      procRoot_(std::move(procRoot)) {}

SocketBrowserBridge::~SocketBrowserBridge() { stop(); }

bool SocketBrowserBridge::start() {
  if (thread_.joinable()) return true;
  if (!socketPath_) {
    debugLog("SocketBrowserBridge: no runtime folder, so no socket for the browsers");
    return false;
  }
  listener_ = listenPrivately(*socketPath_);
  if (listener_.fd < 0) {
    debugLog("SocketBrowserBridge: " + listener_.error);
    return false;
  }
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    debugLog("SocketBrowserBridge: cannot make an eventfd");
    ::close(listener_.fd);
    removeSocketFile(*socketPath_, listener_);
    listener_ = {};
    return false;
  }
  thread_ = std::thread([this] { serve(); });
  return true;
}

void SocketBrowserBridge::stop() {
  if (!thread_.joinable()) return;
  const std::uint64_t one = 1;
  if (::write(wakeFd_, &one, sizeof one) != sizeof one) {
    debugLog("SocketBrowserBridge: cannot wake the serving thread");
  }
  thread_.join();
  ::close(wakeFd_);
  wakeFd_ = -1;
  ::close(listener_.fd);
  removeSocketFile(*socketPath_, listener_);
  listener_ = {};
  const std::lock_guard lock(mutex_);
  latest_.clear();
}

std::optional<std::string> SocketBrowserBridge::activeTabURL(const std::string& bundleIdentifier) {
  const std::lock_guard lock(mutex_);
  const LatestReport* newest = nullptr;
  for (const auto& [connection, report] : latest_) {
    if (report.browser == bundleIdentifier && (!newest || report.sequence > newest->sequence)) {
      newest = &report;
    }
  }
  return newest ? newest->url : std::nullopt;
}

bool SocketBrowserBridge::isConnected(const std::string& bundleIdentifier) {
  const std::lock_guard lock(mutex_);
  for (const auto& [connection, report] : latest_) {
    if (report.browser == bundleIdentifier) return true;
  }
  return false;
}

void SocketBrowserBridge::serve() {
  std::map<int, Host> hosts;  // by socket
  std::vector<pollfd> watched;
  for (;;) {
    watched.assign({{wakeFd_, POLLIN, 0}, {listener_.fd, POLLIN, 0}});
    for (const auto& [fd, host] : hosts) watched.push_back({fd, POLLIN, 0});
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      debugLog("SocketBrowserBridge: poll failed; no more hosts are served");
      break;
    }
    if (watched[0].revents != 0) break;
    if (watched[1].revents != 0) acceptHosts(hosts);
    for (std::size_t i = 2; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      const auto host = hosts.find(watched[i].fd);
      if (host == hosts.end() || readFrom(host->second)) continue;
      forget(host->second.connection);
      ::close(host->first);
      hosts.erase(host);
    }
  }
  for (const auto& [fd, host] : hosts) {
    forget(host.connection);
    ::close(fd);
  }
}

void SocketBrowserBridge::acceptHosts(std::map<int, Host>& hosts) {
  for (;;) {
    const int fd = ::accept4(listener_.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      if (error == EINTR || error == ECONNABORTED) continue;
      if (error != EAGAIN && error != EWOULDBLOCK) {
        // Out of descriptors, say: the listener stays readable, so pause
        // instead of spinning until some are free again.
        debugLog(std::string("SocketBrowserBridge: accept failed: ") + std::strerror(error));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return;
    }
    const std::optional<PeerCredentials> peer = peerCredentials(fd);
    if (!peer || peer->userID != ::geteuid()) {
      debugLog("SocketBrowserBridge: a peer of another user was disconnected");
      ::close(fd);
      continue;
    }
    hosts.try_emplace(fd, fd, peer->processID, nextConnection_++);
  }
}

bool SocketBrowserBridge::readFrom(Host& host) {
  char buffer[kReadChunk];
  for (;;) {
    const ssize_t count = ::recv(host.fd, buffer, sizeof buffer, 0);
    if (count == 0) return false;
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    host.reader.append({buffer, static_cast<std::size_t>(count)});
    for (;;) {
      FrameReader::Result frame = host.reader.next();
      if (frame.status == FrameReader::Status::needMore) break;
      if (frame.status != FrameReader::Status::frame) {
        debugLog("SocketBrowserBridge: a host sent a bad frame and was disconnected");
        return false;
      }
      if (!handleReport(host, frame.payload)) return false;
    }
  }
}

bool SocketBrowserBridge::handleReport(Host& host, const std::string& payload) {
  const std::optional<HostReport> report = parseHostReport(payload);
  if (!report) {
    debugLog("SocketBrowserBridge: a host sent a report that does not parse and was disconnected");
    return false;
  }
  // The host runs as this user, but only the browser that started it knows
  // which tab is active: a report for any other process is not believed.
  if (parentProcessID(procRoot_, host.peerProcessID) != report->browserPid) {
    debugLog("SocketBrowserBridge: a host named process " + std::to_string(report->browserPid) +
             ", which is not its parent, and was disconnected");
    return false;
  }
  if (report->browserPid != host.browserProcessID) {
    host.browserProcessID = report->browserPid;
    host.browser = identify_ ? identify_(report->browserPid) : std::nullopt;
    if (!host.browser) {
      debugLog("SocketBrowserBridge: no application identity for browser process " +
               std::to_string(report->browserPid) + " (" + report->browserExe + ")");
    }
  }
  const std::lock_guard lock(mutex_);
  if (!host.browser) {
    latest_.erase(host.connection);
    return true;
  }
  latest_[host.connection] = LatestReport{*host.browser, report->url, nextSequence_++};
  return true;
}

void SocketBrowserBridge::forget(std::uint64_t connection) {
  const std::lock_guard lock(mutex_);
  latest_.erase(connection);
}

}  // namespace noeda
