#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/time.h"

namespace noeda {

// Slower than `bytesPerSecond` for `during` in a row counts as a dead line.
struct LowSpeedLimit {
  std::uint64_t bytesPerSecond = 0;
  Seconds during{0};
};

// An exchange that breaks one of its bounds fails: no answer, no file.
struct HttpRequest {
  std::string url;  // https only
  std::vector<std::pair<std::string, std::string>> headers;
  // The whole exchange; none: no limit beyond the adapter's stall detection.
  std::optional<Seconds> timeout;
  // Ask every cache on the way for a fresh answer.
  bool bypassCaches = false;
  // The largest body taken, whether or not the server announces a length;
  // none: the adapter's own limit for answers held in memory, none for files.
  std::optional<std::uint64_t> maxBodyBytes{};
  // None: the adapter's stall detection.
  std::optional<LowSpeedLimit> lowSpeed{};
  // Downloads only: the space the folder's file system must still have free
  // with the file in it. A download stops before it would eat into it.
  std::uint64_t keepFreeBytes = 0;
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

// HTTPS with the server's certificate always verified. Both calls return at
// once; the handler runs later on a background thread.
class HttpClient {
 public:
  // None: no answer (unreachable, refused certificate, timeout, cut short).
  using ResponseHandler = std::function<void(std::optional<HttpResponse>)>;
  // The downloaded file, whatever the HTTP status; none as above. The file
  // is the handler's to move; what is left of it is removed when the handler
  // returns.
  using DownloadHandler = std::function<void(std::optional<std::string> file)>;

  virtual ~HttpClient() = default;
  virtual void get(HttpRequest request, ResponseHandler handler) = 0;
  // The temporary file is made in `folder`, so moving it within that file
  // system is a rename.
  virtual void download(HttpRequest request, std::string folder, DownloadHandler handler) = 0;
};

}  // namespace noeda
