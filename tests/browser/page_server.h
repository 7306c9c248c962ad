#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace noeda::test {

// A plain HTTP server on 127.0.0.1 that answers every request with one
// small page, for a browser that cannot be told to ignore a test
// certificate. One connection at a time, each closed after its answer.
class PageServer {
 public:
  // None, with the reason in `whyNot`, when it cannot listen.
  static std::unique_ptr<PageServer> start(std::string* whyNot);
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  std::uint16_t port() const { return port_; }

 private:
  PageServer(int listener, std::uint16_t port);
  void serve();

  int listener_;
  std::uint16_t port_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace noeda::test
