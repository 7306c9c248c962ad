#include "platform/curl/curl_exchange.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/curl/curl_transfer.h"
#include "runtime/log.h"

namespace noeda {

std::optional<HttpResponse> fetchIntoMemory(HttpRequest request,
                                            const std::optional<std::string>& caBundle) {
  request.maxBodyBytes =
      std::min<std::uint64_t>(request.maxBodyBytes.value_or(inMemoryBodyLimit), inMemoryBodyLimit);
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

std::optional<TemporaryDownloadFile> createDownloadFile(const HttpRequest& request,
                                                        const std::string& folder) {
  if (!isHttpsUrl(request.url)) {
    debugLog("https: refused a download whose URL is not https");
    return std::nullopt;
  }
  return TemporaryDownloadFile::create(folder, request.keepFreeBytes);
}

bool downloadInto(TemporaryDownloadFile& file, const HttpRequest& request,
                  const std::optional<std::string>& caBundle) {
  BodySink store;
  // An announced length that cannot fit is refused before its first byte.
  store.begin = [&](std::optional<std::uint64_t> announcedLength) {
    return !announcedLength || file.hasRoomFor(*announcedLength);
  };
  store.write = [&](std::string_view chunk) { return file.write(chunk); };
  const bool received = performTransfer(request, caBundle, store).has_value();
  const bool closed = file.finish();
  return closed && received;
}

}  // namespace noeda
