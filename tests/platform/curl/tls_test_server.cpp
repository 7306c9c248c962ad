#include "platform/curl/tls_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "support/temporary_folder.h"

namespace noeda::test {
namespace {

template <auto release>
struct OpenSslDeleter {
  template <typename T>
  void operator()(T* object) const {
    release(object);
  }
};
using Key = std::unique_ptr<EVP_PKEY, OpenSslDeleter<&EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, OpenSslDeleter<&X509_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, OpenSslDeleter<&X509_EXTENSION_free>>;
using Context = std::unique_ptr<SSL_CTX, OpenSslDeleter<&SSL_CTX_free>>;
using Connection = std::unique_ptr<SSL, OpenSslDeleter<&SSL_free>>;

constexpr std::size_t maxRequestHead = 64 * 1024;
constexpr std::size_t writeChunk = 16 * 1024;
// A client that neither speaks nor leaves does not hold a thread forever.
constexpr timeval socketTimeout{10, 0};
constexpr timeval lingerTimeout{2, 0};

bool fail(std::string* whyNot, std::string_view what) {
  if (whyNot != nullptr) {
    char detail[256] = "no detail";
    if (const unsigned long code = ERR_get_error()) ERR_error_string_n(code, detail, sizeof detail);
    *whyNot = std::string(what) + " (" + detail + ", errno: " + std::strerror(errno) + ")";
  }
  ERR_clear_error();
  return false;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

Certificate makeCertificate(EVP_PKEY* key) {
  Certificate certificate(X509_new());
  if (!certificate) return {};
  X509* cert = certificate.get();
  std::int64_t serial = 0;
  bool ok = RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial) == 1;
  serial &= INT64_MAX;
  ok = ok && X509_set_version(cert, X509_VERSION_3) == 1 &&
       ASN1_INTEGER_set_int64(X509_get_serialNumber(cert), serial) == 1 &&
       X509_gmtime_adj(X509_getm_notBefore(cert), -60L * 60) != nullptr &&
       X509_gmtime_adj(X509_getm_notAfter(cert), 24L * 60 * 60) != nullptr &&
       X509_set_pubkey(cert, key) == 1;
  X509_NAME* name = X509_get_subject_name(cert);
  ok = ok &&
       X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                  reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                                  0) == 1 &&
       X509_set_issuer_name(cert, name) == 1;
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  const std::pair<int, const char*> extensions[] = {
      {NID_basic_constraints, "critical,CA:FALSE"},
      {NID_key_usage, "critical,digitalSignature"},
      {NID_ext_key_usage, "serverAuth"},
      {NID_subject_key_identifier, "hash"},
      {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
  };
  for (const auto& [nid, value] : extensions) {
    const Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    ok = ok && extension && X509_add_ext(cert, extension.get(), -1) == 1;
  }
  ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
  return ok ? std::move(certificate) : Certificate();
}

bool writePem(X509* certificate, const std::filesystem::path& path) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  const bool written = PEM_write_X509(file, certificate) == 1;
  return std::fclose(file) == 0 && written;
}

std::optional<TlsTestServer::RecordedRequest> parseRequestHead(std::string_view head) {
  TlsTestServer::RecordedRequest request;
  const auto lineEnd = head.find("\r\n");
  const std::string_view requestLine = head.substr(0, lineEnd);
  const auto firstSpace = requestLine.find(' ');
  const auto secondSpace = requestLine.find(' ', firstSpace + 1);
  if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos) {
    return std::nullopt;
  }
  request.method = requestLine.substr(0, firstSpace);
  request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  std::string_view rest = lineEnd == std::string_view::npos ? "" : head.substr(lineEnd + 2);
  while (!rest.empty()) {
    const auto end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? "" : rest.substr(end + 2);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    request.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
  }
  return request;
}

std::optional<TlsTestServer::RecordedRequest> readRequest(SSL* ssl) {
  std::string head;
  char buffer[4096];
  std::size_t end;
  while ((end = head.find("\r\n\r\n")) == std::string::npos) {
    if (head.size() > maxRequestHead) return std::nullopt;
    const int received = SSL_read(ssl, buffer, sizeof buffer);
    if (received <= 0) return std::nullopt;
    head.append(buffer, static_cast<std::size_t>(received));
  }
  head.resize(end);
  return parseRequestHead(head);
}

bool writeAll(SSL* ssl, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = std::min(bytes.size(), writeChunk);
    if (SSL_write(ssl, bytes.data(), static_cast<int>(length)) <= 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string_view reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

std::string answerHead(const TlsTestServer::Route& route) {
  std::string head = "HTTP/1.1 " + std::to_string(route.status) + " ";
  head += reasonPhrase(route.status);
  head += "\r\n";
  for (const auto& [name, value] : route.headers) head += name + ": " + value + "\r\n";
  if (!route.endlessUpTo) head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  return head;
}

// Closing a socket with unread input resets the connection, and a reset can
// overtake the last bytes of the answer; so stop sending, then wait for the
// client to hang up.
void closeGracefully(int fd) {
  ::shutdown(fd, SHUT_WR);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &lingerTimeout, sizeof lingerTimeout);
  char buffer[4096];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

struct TlsTestServer::State {
  TemporaryFolder folder{"tls"};
  Context context;
  std::string caBundlePath;
  int listenFd = -1;
  int wakeRead = -1;
  int wakeWrite = -1;
  std::uint16_t port = 0;
  std::thread acceptor;
  std::vector<std::thread> connections;  // grown by the acceptor only

  mutable std::mutex mutex;
  std::condition_variable stopRequested;
  bool stopping = false;
  std::map<std::string, Route, std::less<>> routes;
  std::vector<RecordedRequest> requests;
  std::size_t accepted = 0;
  std::set<int> openSockets;

  ~State() {
    for (const int fd : {listenFd, wakeRead, wakeWrite}) {
      if (fd >= 0) ::close(fd);
    }
  }

  bool prepare(std::string* whyNot) {
    const Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key) return fail(whyNot, "no EC key");
    const Certificate certificate = makeCertificate(key.get());
    if (!certificate) return fail(whyNot, "no certificate");
    context.reset(SSL_CTX_new(TLS_server_method()));
    if (!context || SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate(context.get(), certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1 ||
        SSL_CTX_check_private_key(context.get()) != 1) {
      return fail(whyNot, "no TLS context");
    }
    const std::filesystem::path pem = folder.path() / "ca.pem";
    if (!writePem(certificate.get(), pem)) {
      return fail(whyNot, "could not write the certificate file");
    }
    caBundlePath = pem.string();
    return listen(whyNot);
  }

  bool listen(std::string* whyNot) {
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listenFd, 64) != 0 ||
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return fail(whyNot, "could not listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) return fail(whyNot, "no pipe");
    wakeRead = wake[0];
    wakeWrite = wake[1];
    return true;
  }

  void acceptLoop() {
    for (;;) {
      pollfd watched[2] = {{listenFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
      if (::poll(watched, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (watched[1].revents != 0) return;
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;  // the client gave up before we got to it
      std::lock_guard lock(mutex);
      if (stopping) {
        ::close(fd);
        return;
      }
      ++accepted;
      openSockets.insert(fd);
      connections.emplace_back([this, fd] { serve(fd); });
    }
  }

  void serve(int fd) {
    // A client that hangs up while we write must not end the test process.
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, nullptr);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &socketTimeout, sizeof socketTimeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &socketTimeout, sizeof socketTimeout);

    const Connection ssl(SSL_new(context.get()));
    if (ssl && SSL_set_fd(ssl.get(), fd) == 1 && SSL_accept(ssl.get()) == 1) {
      if (auto request = readRequest(ssl.get())) {
        const Route route = record(std::move(*request));
        if (waitUnlessStopping(route.delay) && writeAll(ssl.get(), answerHead(route)) &&
            sendBody(ssl.get(), route)) {
          SSL_shutdown(ssl.get());
          closeGracefully(fd);
        }
      }
    }
    ERR_clear_error();
    std::lock_guard lock(mutex);  // so stop() never shuts down a reused descriptor
    openSockets.erase(fd);
    ::close(fd);
  }

  Route record(RecordedRequest request) {
    const std::string_view target = request.target;
    const std::string_view path = target.substr(0, target.find('?'));
    std::lock_guard lock(mutex);
    Route route;
    if (const auto found = routes.find(path); found != routes.end()) {
      route = found->second;
    } else {
      route.status = 404;
      route.body = "no route";
    }
    requests.push_back(std::move(request));
    return route;
  }

  // The body, or as much of it as the route lets out, in pieces.
  bool sendBody(SSL* ssl, const Route& route) {
    if (route.body.empty()) return true;
    const std::size_t piece =
        route.trickle ? std::max<std::size_t>(route.trickle->bytes, 1) : writeChunk;
    // A short body repeated without end still goes out a whole piece at a time.
    std::string repeated = route.body;
    while (route.endlessUpTo && repeated.size() < piece) repeated += route.body;
    const std::string_view body = repeated;
    const std::size_t total =
        route.endlessUpTo.value_or(std::min(route.cutAfter.value_or(body.size()), body.size()));
    std::size_t sent = 0;
    while (sent < total) {
      const std::size_t at = sent % body.size();
      const std::size_t length = std::min({piece, total - sent, body.size() - at});
      if (SSL_write(ssl, body.data() + at, static_cast<int>(length)) <= 0) return false;
      sent += length;
      if (route.trickle && !waitUnlessStopping(route.trickle->every)) return false;
    }
    return true;
  }

  bool waitUnlessStopping(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex);
    return !stopRequested.wait_for(lock, delay, [this] { return stopping; });
  }

  void stop() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
      for (const int fd : openSockets) ::shutdown(fd, SHUT_RDWR);
    }
    stopRequested.notify_all();
    if (wakeWrite >= 0) {
      const char wake = 'x';
      [[maybe_unused]] const auto ignored = ::write(wakeWrite, &wake, 1);
    }
    if (acceptor.joinable()) acceptor.join();
    for (auto& connection : connections) {
      if (connection.joinable()) connection.join();
    }
  }
};

std::optional<std::string> TlsTestServer::RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

std::unique_ptr<TlsTestServer> TlsTestServer::start(std::string* whyNot) {
  // A proxy in the environment must not come between a client and us.
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  auto state = std::make_unique<State>();
  if (!state->prepare(whyNot)) return nullptr;
  state->acceptor = std::thread([raw = state.get()] { raw->acceptLoop(); });
  return std::unique_ptr<TlsTestServer>(new TlsTestServer(std::move(state)));
}

TlsTestServer::TlsTestServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

TlsTestServer::~TlsTestServer() { stop(); }

void TlsTestServer::stop() { state_->stop(); }

void TlsTestServer::setRoute(std::string path, Route route) {
  std::lock_guard lock(state_->mutex);
  state_->routes.insert_or_assign(std::move(path), std::move(route));
}

std::uint16_t TlsTestServer::port() const { return state_->port; }

std::string TlsTestServer::url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(state_->port) + std::string(path);
}

const std::string& TlsTestServer::caBundlePath() const { return state_->caBundlePath; }

std::vector<TlsTestServer::RecordedRequest> TlsTestServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

std::size_t TlsTestServer::acceptedConnections() const {
  std::lock_guard lock(state_->mutex);
  return state_->accepted;
}

}  // namespace noeda::test
