#include "page_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace noeda::test {
namespace {

const std::string kPage = "<!doctype html><title>page</title><p>a page</p>";
const std::string kAnswer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                            std::to_string(kPage.size()) + "\r\nConnection: close\r\n\r\n" + kPage;

// Waits for `events` on `fd` in steps, so a stopping server is noticed.
bool ready(int fd, short events, const std::atomic<bool>& stopping) {
  for (int waited = 0; waited < 100 && !stopping; ++waited) {
    pollfd watched{fd, events, 0};
    if (::poll(&watched, 1, 50) > 0) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<PageServer> PageServer::start(std::string* whyNot) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    *whyNot = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<PageServer>(new PageServer(fd, ntohs(address.sin_port)));
}

PageServer::PageServer(int listener, std::uint16_t port)
    : listener_(listener), port_(port), thread_([this] { serve(); }) {}

PageServer::~PageServer() {
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

void PageServer::serve() {
  while (!stopping_) {
    pollfd watched{listener_, POLLIN, 0};
    if (::poll(&watched, 1, 50) <= 0) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // The request's head, whatever it asks for.
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 &&
           ready(client, POLLIN, stopping_)) {
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    if (request.find("\r\n\r\n") != std::string::npos) {
      ::send(client, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
    }
    ::close(client);
  }
}

}  // namespace noeda::test
