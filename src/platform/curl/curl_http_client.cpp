#include "platform/curl/curl_http_client.h"

#include <utility>

#include "platform/curl/curl_exchange.h"
#include "platform/curl/curl_transfer.h"

namespace noeda {
namespace {

// The handler gets the path while the file exists; whatever it leaves there
// is removed when `file` goes out of scope after it returns.
void downloadToFile(const HttpRequest& request, const std::optional<std::string>& caBundle,
                    const std::string& folder, const HttpClient::DownloadHandler& handler) {
  auto file = createDownloadFile(request, folder);
  if (!file || !downloadInto(*file, request, caBundle)) {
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
