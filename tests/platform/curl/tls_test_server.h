#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace noeda::test {

// A small real HTTPS server for tests: HTTP/1.1 on 127.0.0.1 at a port the
// kernel picks, with its own key and self-signed certificate (valid for
// 127.0.0.1 and localhost from an hour ago to a day ahead), one request per
// connection, each connection on its own thread. Clients trust it through
// caBundlePath(). Every method may be called from any thread.
class TlsTestServer {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  // Every member has an initializer, so a designated initializer may name
  // only the ones a test cares about.
  struct Route {
    int status = 200;
    std::string body{};
    // Sent as given, before the Content-Length (always the full body's) and
    // "Connection: close" the server adds. A redirect sets Location here.
    Headers headers{};
    // Close after this many body bytes: a download cut short.
    std::optional<std::size_t> cutAfter{};
    // Wait this long after the request before answering.
    std::chrono::milliseconds delay{0};
    // Instead of the body once with its length: the body over and over with
    // no Content-Length, until the client hangs up, the server stops or this
    // many bytes went out. The bound is there only so that a client which
    // never stops cannot fill the test machine's disk.
    std::optional<std::size_t> endlessUpTo{};
    // Send the body `bytes` at a time, pausing `every` after each piece.
    struct Trickle {
      std::size_t bytes = 1;
      std::chrono::milliseconds every{0};
    };
    std::optional<Trickle> trickle{};
  };

  struct RecordedRequest {
    std::string method;
    std::string target;  // path and query, as sent
    Headers headers;     // as sent, in order
    // The first header of that name, compared without case.
    std::optional<std::string> header(std::string_view name) const;
  };

  // Listening and serving once this returns; none (and the reason in
  // `whyNot`) when a key, the certificate or the socket could not be made.
  // Sets no_proxy for 127.0.0.1 and localhost in this process.
  static std::unique_ptr<TlsTestServer> start(std::string* whyNot = nullptr);
  ~TlsTestServer();  // stop()
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  // Ends every connection, including delayed answers, and joins all threads.
  void stop();

  // Answers requests whose path (the target without its query) is `path`.
  // Paths without a route get a 404.
  void setRoute(std::string path, Route route);

  std::uint16_t port() const;
  // "https://127.0.0.1:<port><path>".
  std::string url(std::string_view path) const;
  // The certificate in PEM, in a temporary file removed with the server.
  const std::string& caBundlePath() const;

  // Requests whose head was read in full, in the order they arrived.
  std::vector<RecordedRequest> requests() const;
  // TCP connections accepted, whether or not a TLS handshake followed.
  std::size_t acceptedConnections() const;

 private:
  struct State;  // defined in the .cpp, which alone sees OpenSSL

  explicit TlsTestServer(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace noeda::test
