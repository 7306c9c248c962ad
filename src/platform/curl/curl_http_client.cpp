#include "platform/curl/curl_http_client.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/curl/curl_transfer.h"
#include "platform/curl/temporary_download_file.h"
#include "runtime/log.h"

namespace noeda {
namespace {

std::optional<HttpResponse> fetchIntoMemory(const HttpRequest& request,
                                            const std::optional<std::string>& caBundle) {
  HttpResponse response;
  BodySink collect;
  collect.write = [&](std::string_view chunk) {
    response.body.append(chunk);
    return true;
  };
  const auto status = performTransfer(request, caBundle, collect);
  if (!status) return std::nullopt;
  response.status = *status;
  return response;
}

// The handler gets the path while the file exists; whatever it leaves there
// is removed when `file` goes out of scope after it returns.
void downloadToFile(const HttpRequest& request, const std::optional<std::string>& caBundle,
                    const std::string& folder, const HttpClient::DownloadHandler& handler) {
  // A URL we would refuse anyway should not leave even a moment's file.
  if (!isHttpsUrl(request.url)) {
    debugLog("https: refused a download whose URL is not https");
    handler(std::nullopt);
    return;
  }
  auto file = TemporaryDownloadFile::create(folder, request.keepFreeBytes);
  if (!file) {
    handler(std::nullopt);
    return;
  }
  BodySink store;
  // An announced length that cannot fit is refused before its first byte.
  store.begin = [&](std::optional<std::uint64_t> announcedLength) {
    return !announcedLength || file->hasRoomFor(*announcedLength);
  };
  store.write = [&](std::string_view chunk) { return file->write(chunk); };
  const bool received = performTransfer(request, caBundle, store).has_value();
  if (!file->finish() || !received) {
    file.reset();
    handler(std::nullopt);
    return;
  }
  handler(file->path());
}

}  // namespace

CurlHttpClient::CurlHttpClient(Scheduler& scheduler, std::optional<std::string> caBundle)
    : scheduler_(scheduler), caBundle_(std::move(caBundle)) {
  initializeCurlOnce();
}

CurlHttpClient::~CurlHttpClient() = default;

// The tasks hold copies of what they need, never `this`, so an exchange in
// flight outlives the client safely.
void CurlHttpClient::get(HttpRequest request, ResponseHandler handler) {
  request.maxBodyBytes =
      std::min<std::uint64_t>(request.maxBodyBytes.value_or(bodyLimit), bodyLimit);
  scheduler_.dispatch(QueuePriority::background,
                      [request = std::move(request), handler = std::move(handler),
                       caBundle = caBundle_] { handler(fetchIntoMemory(request, caBundle)); });
}

void CurlHttpClient::download(HttpRequest request, std::string folder, DownloadHandler handler) {
  scheduler_.dispatch(
      QueuePriority::background,
      [request = std::move(request), folder = std::move(folder), handler = std::move(handler),
       caBundle = caBundle_] { downloadToFile(request, caBundle, folder, handler); });
}

}  // namespace noeda
