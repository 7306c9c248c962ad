#pragma once

#include <optional>
#include <string>

#include "alerts/http_client.h"
#include "platform/curl/curl_exchange.h"
#include "runtime/scheduler.h"

namespace noeda {

// HTTPS on libcurl. Each exchange runs on one of the scheduler's background
// workers. Certificates and host names are always verified (there is no
// switch to turn that off); only https is spoken, redirects included.
class CurlHttpClient final : public HttpClient {
 public:
  // The most an answer held in memory may be, whatever the request allows;
  // a longer one counts as no answer.
  static constexpr std::size_t bodyLimit = inMemoryBodyLimit;

  // `caBundle`: a PEM file of the certificates to trust instead of the
  // system's, for tests against a local server.
  explicit CurlHttpClient(Scheduler& scheduler, std::optional<std::string> caBundle = std::nullopt);
  ~CurlHttpClient() override;

  void get(HttpRequest request, ResponseHandler handler) override;
  void download(HttpRequest request, std::string folder, DownloadHandler handler) override;

 private:
  Scheduler& scheduler_;
  const std::optional<std::string> caBundle_;
};

}  // namespace noeda
