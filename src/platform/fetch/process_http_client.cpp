#include "platform/fetch/process_http_client.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/fetch/fetch_wire.h"
#include "platform/fetch/helper_process.h"
#include "runtime/log.h"

namespace noeda {
namespace {

// Room for the records around a body of the largest size.
constexpr std::size_t answerOverhead = 64 * 1024;

// Past the request's own timeout, so that the helper's answer that it timed
// out normally arrives first; none without a timeout, where the helper's
// stall detection ends a dead exchange.
std::optional<std::chrono::steady_clock::duration> helperDeadline(const HttpRequest& request) {
  if (!request.timeout) return std::nullopt;
  // NaN and negative times count as none at all; a year is as good as
  // forever and keeps the sum in range.
  double seconds = request.timeout->count();
  if (!(seconds >= 0)) seconds = 0;
  seconds = std::min(seconds, 365.0 * 24 * 3600) + ProcessHttpClient::helperGrace.count();
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(Seconds(seconds));
}

// Only a file the helper could have made for this download: a name of
// mkostemp's pattern directly in the folder. Anything else is left alone,
// whatever the helper said.
bool isTemporaryFileIn(const std::string& folder, const std::string& path) {
  std::string prefix = folder;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  prefix += ".noeda-download-";
  if (path.size() != prefix.size() + 6 || path.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  return std::all_of(
      path.begin() + static_cast<std::ptrdiff_t>(prefix.size()), path.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      });
}

void removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    debugLog(std::string("https: could not remove a temporary download file: ") +
             std::strerror(errno));
  }
}

std::optional<HttpResponse> fetchThroughHelper(const std::string& helper,
                                               const FetchRequest& request) {
  const HelperRun run =
      runHelper(helper, encodeFetchRequest(request), ProcessHttpClient::bodyLimit + answerOverhead,
                helperDeadline(request.http));
  if (!run.launched) return std::nullopt;
  FetchAnswer answer = decodeFetchAnswer(FetchKind::get, run.output);
  if (!run.completed || !answer.wellFormed) {
    if (run.completed) debugLog("https: the helper's answer is malformed");
    return std::nullopt;
  }
  return std::move(answer.response);
}

// The handler gets the path while the file exists; whatever it leaves there
// is removed after it returns.
void downloadThroughHelper(const std::string& helper, const FetchRequest& request,
                           const HttpClient::DownloadHandler& handler) {
  const HelperRun run =
      runHelper(helper, encodeFetchRequest(request), answerOverhead, helperDeadline(request.http));
  const FetchAnswer answer = decodeFetchAnswer(FetchKind::download, run.output);
  std::optional<std::string> file = answer.file;
  if (file && !isTemporaryFileIn(request.folder, *file)) {
    debugLog("https: the helper named a file outside the download folder");
    handler(std::nullopt);
    return;
  }
  if (!run.completed || !answer.wellFormed || !answer.downloaded) {
    if (run.completed && !answer.wellFormed) debugLog("https: the helper's answer is malformed");
    if (file) removeFile(*file);
    handler(std::nullopt);
    return;
  }
  handler(*file);
  removeFile(*file);
}

}  // namespace

ProcessHttpClient::ProcessHttpClient(Scheduler& scheduler, std::string helper,
                                     std::optional<std::string> caBundle)
    : scheduler_(scheduler), helper_(std::move(helper)), caBundle_(std::move(caBundle)) {}

ProcessHttpClient::~ProcessHttpClient() = default;

// The tasks hold copies of what they need, never `this`, so an exchange in
// flight outlives the client safely.
void ProcessHttpClient::get(HttpRequest request, ResponseHandler handler) {
  request.maxBodyBytes =
      std::min<std::uint64_t>(request.maxBodyBytes.value_or(bodyLimit), bodyLimit);
  FetchRequest fetch{.kind = FetchKind::get, .http = std::move(request), .caBundle = caBundle_};
  scheduler_.dispatch(QueuePriority::background,
                      [helper = helper_, fetch = std::move(fetch), handler = std::move(handler)] {
                        handler(fetchThroughHelper(helper, fetch));
                      });
}

void ProcessHttpClient::download(HttpRequest request, std::string folder, DownloadHandler handler) {
  FetchRequest fetch{.kind = FetchKind::download,
                     .http = std::move(request),
                     .caBundle = caBundle_,
                     .folder = std::move(folder)};
  scheduler_.dispatch(QueuePriority::background,
                      [helper = helper_, fetch = std::move(fetch), handler = std::move(handler)] {
                        downloadThroughHelper(helper, fetch, handler);
                      });
}

}  // namespace noeda
