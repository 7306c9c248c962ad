// noeda-fetch: one HTTPS exchange for the running program, which starts it
// for each one so that it never maps libcurl and its TLS stack itself. The
// request comes on standard input, the answer goes to standard output (see
// platform/fetch/fetch_wire.h), and the exchange is the in-process client's
// own code. Exits with 0 once the answer is written; a malformed request
// gets no answer and exit status 2.

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/curl/curl_exchange.h"
#include "platform/curl/curl_http_client.h"
#include "platform/curl/curl_transfer.h"
#include "platform/fetch/fetch_wire.h"
#include "platform/fetch/process_http_client.h"
#include "runtime/log.h"

namespace noeda {
namespace {

static_assert(ProcessHttpClient::bodyLimit == CurlHttpClient::bodyLimit,
              "both clients hold the same answers in memory");

constexpr int exitMalformed = 2;
constexpr int exitFailed = 1;

// The download file a stop signal must not leave behind. The path is set
// under the lock while the file is made, so a signal either finds it or
// comes before the file exists.
struct PartialDownload {
  std::mutex mutex;
  std::string path;
};
PartialDownload partialDownload;

// Stop signals are taken by a thread of their own, which may lock and
// remove the file as an asynchronous handler could not.
void watchStopSignals(sigset_t stopSignals) {
  int signal = 0;
  while (sigwait(&stopSignals, &signal) != 0) {
  }
  std::lock_guard lock(partialDownload.mutex);
  if (!partialDownload.path.empty()) ::unlink(partialDownload.path.c_str());
  ::_exit(128 + signal);
}

bool startStopWatch() {
  // The program dies: so does this exchange, whatever it was doing.
  if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return false;
  // With a parent that died before the line above there is no one to send
  // SIGTERM, but standard input then ends at once and the request with it.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stopSignals, signal);
  if (pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr) != 0) return false;
  std::thread(watchStopSignals, stopSignals).detach();
  // A parent gone while the answer is written: an error, not a kill, so the
  // file is still removed on the way out.
  ::signal(SIGPIPE, SIG_IGN);
  return true;
}

std::optional<std::string> readRequest() {
  std::string bytes;
  char chunk[65536];
  while (true) {
    const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (count == 0) return bytes;
    if (static_cast<std::size_t>(count) > fetchRequestLimit - bytes.size()) return std::nullopt;
    bytes.append(chunk, static_cast<std::size_t>(count));
  }
}

bool writeAnswer(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

int get(const FetchRequest& request) {
  const auto response = fetchIntoMemory(request.http, request.caBundle);
  return writeAnswer(response ? encodeResponse(*response) : encodeNoAnswer()) ? 0 : exitFailed;
}

int download(const FetchRequest& request) {
  std::unique_lock creating(partialDownload.mutex);
  std::optional<TemporaryDownloadFile> file = createDownloadFile(request.http, request.folder);
  if (file) partialDownload.path = file->path();
  creating.unlock();
  if (!file) return writeAnswer(encodeNoAnswer()) ? 0 : exitFailed;
  if (!writeAnswer(encodeFileCreated(file->path()))) return exitFailed;
  if (!downloadInto(*file, request.http, request.caBundle)) {
    std::lock_guard lock(partialDownload.mutex);
    file.reset();
    partialDownload.path.clear();
    return writeAnswer(encodeNoAnswer()) ? 0 : exitFailed;
  }
  if (!writeAnswer(encodeDownloaded())) return exitFailed;
  // The program has the file now. A stop signal from here on still removes
  // it, and the program, seeing the helper killed, treats it as no answer.
  file->release();
  return 0;
}

int run() {
  if (!startStopWatch()) {
    debugLog("noeda-fetch: could not set up its signals");
    return exitFailed;
  }
  const auto bytes = readRequest();
  const auto request = bytes ? decodeFetchRequest(*bytes) : std::nullopt;
  if (!request) {
    debugLog("noeda-fetch: malformed request");
    return exitMalformed;
  }
  initializeCurlOnce();
  return request->kind == FetchKind::get ? get(*request) : download(*request);
}

}  // namespace
}  // namespace noeda

int main() { return noeda::run(); }
