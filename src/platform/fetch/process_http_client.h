#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "alerts/http_client.h"
#include "runtime/scheduler.h"
#include "runtime/time.h"

namespace noeda {

// HTTPS in a short-lived noeda-fetch helper process, one per exchange, so
// this process never maps libcurl and its TLS stack. Each exchange runs on
// one of the scheduler's background workers, which starts the helper, hands
// it the request, reads its answer and reaps it. A helper that cannot start,
// crashes or answers anything malformed gives no answer. The helper verifies
// certificates and speaks only https, as the in-process client does.
class ProcessHttpClient final : public HttpClient {
 public:
  // The most an answer held in memory may be, whatever the request allows;
  // a longer one counts as no answer.
  static constexpr std::size_t bodyLimit = 16 * 1024 * 1024;
  // A request with a timeout has its helper stopped this long after it, in
  // case the helper itself hangs.
  static constexpr Seconds helperGrace{5};

  // `helper`: the noeda-fetch program. `caBundle`: a PEM file of the
  // certificates to trust instead of the system's, for tests against a
  // local server.
  ProcessHttpClient(Scheduler& scheduler, std::string helper,
                    std::optional<std::string> caBundle = std::nullopt);
  ~ProcessHttpClient() override;

  void get(HttpRequest request, ResponseHandler handler) override;
  // The temporary file is the helper's while it downloads and this
  // client's once the helper has exited.
  void download(HttpRequest request, std::string folder, DownloadHandler handler) override;

 private:
  Scheduler& scheduler_;
  const std::string helper_;
  const std::optional<std::string> caBundle_;
};

}  // namespace noeda
