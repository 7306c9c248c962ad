#include "platform/browser/host_program_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace noeda {
namespace {

// A program that stops reading must not stall the browser's host: a write
// that takes longer drops the connection, and the next one resends.
constexpr timeval sendTimeout{1, 0};

bool serverIsOurUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
  return length == sizeof peer && peer.uid == ::geteuid();
}

}  // namespace

ProgramSocket::ProgramSocket(std::optional<std::string> path) : path_(std::move(path)) {}

ProgramSocket::~ProgramSocket() { disconnect(); }

ProgramSocket::Attempt ProgramSocket::connect() {
  if (connected()) return Attempt::connected;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (!path_ || path_->size() >= sizeof address.sun_path) return Attempt::absent;
  std::memcpy(address.sun_path, path_->c_str(), path_->size() + 1);

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Attempt::absent;
  // The timeout bounds connect too, should the program's backlog be full.
  if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout) != 0 ||
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return Attempt::absent;
  }
  if (!serverIsOurUser(fd)) {
    ::close(fd);
    return Attempt::otherUser;
  }
  fd_ = fd;
  return Attempt::connected;
}

void ProgramSocket::disconnect() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool ProgramSocket::send(std::string_view frame) {
  while (connected() && !frame.empty()) {
    const ssize_t sent = ::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) {
      disconnect();
      return false;
    }
    frame.remove_prefix(static_cast<std::size_t>(sent));
  }
  return connected();
}

bool ProgramSocket::drain() {
  if (!connected()) return false;
  // One read a wake-up, so a chatty program cannot hold the loop.
  char discard[4096];
  ssize_t count = 0;
  do {
    count = ::recv(fd_, discard, sizeof discard, MSG_DONTWAIT);
  } while (count < 0 && errno == EINTR);
  if (count > 0 || (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) return true;
  disconnect();
  return false;
}

}  // namespace noeda
