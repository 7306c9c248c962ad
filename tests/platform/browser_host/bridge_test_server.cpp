#include "platform/browser_host/bridge_test_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace noeda::test {
namespace {

using Clock = std::chrono::steady_clock;

bool readable(int fd, std::chrono::milliseconds timeout) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
}

}  // namespace

BridgeTestServer::BridgeTestServer(std::string runtimeFolder)
    : path_(runtimeFolder + "/noeda/browser-bridge.sock") {
  ::mkdir((runtimeFolder + "/noeda").c_str(), 0700);
}

BridgeTestServer::~BridgeTestServer() { stop(); }

bool BridgeTestServer::start(std::optional<uid_t> listenAs) {
  stop();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path_.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return false;
  if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return false;
  }
  ::chmod(path_.c_str(), 0600);
  // The credentials a client sees are the listener's at listen().
  if (listenAs && ::seteuid(*listenAs) != 0) return false;
  const bool listening = ::listen(listener_, 4) == 0;
  if (listenAs && ::seteuid(0) != 0) return false;
  return listening;
}

void BridgeTestServer::stop() {
  if (connection_ >= 0) ::close(connection_);
  if (listener_ >= 0) {
    ::close(listener_);
    ::unlink(path_.c_str());
  }
  connection_ = listener_ = -1;
  frames_ = FrameReader(maxFrameFromBrowser);
}

bool BridgeTestServer::accept(std::chrono::milliseconds timeout) {
  if (listener_ < 0 || !readable(listener_, timeout)) return false;
  if (connection_ >= 0) ::close(connection_);
  connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  frames_ = FrameReader(maxFrameFromBrowser);
  return connection_ >= 0;
}

std::optional<HostReport> BridgeTestServer::readReport(std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  while (connection_ >= 0) {
    FrameReader::Result next = frames_.next();
    if (next.status == FrameReader::Status::frame) return parseHostReport(next.payload);
    if (next.status != FrameReader::Status::needMore) return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0 || !readable(connection_, left)) return std::nullopt;
    char chunk[4096];
    const ssize_t count = ::recv(connection_, chunk, sizeof chunk, 0);
    if (count <= 0) return std::nullopt;
    frames_.append(std::string_view(chunk, static_cast<std::size_t>(count)));
  }
  return std::nullopt;
}

bool BridgeTestServer::hostHungUp(std::chrono::milliseconds timeout) {
  if (connection_ < 0 || !readable(connection_, timeout)) return false;
  char byte = 0;
  return ::recv(connection_, &byte, 1, MSG_DONTWAIT) == 0;
}

}  // namespace noeda::test
