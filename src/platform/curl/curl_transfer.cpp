#include "platform/curl/curl_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>

#include "model/app_version.h"
#include "platform/posix/broken_pipe_block.h"
#include "runtime/log.h"

namespace noeda {
namespace {

constexpr long maxRedirects = 5;
constexpr long connectTimeoutMs = 30'000;
// Less than a byte a second for a minute counts as a dead connection. It
// holds for requests that name no lowest speed, and is the floor for those
// that do, so no request can turn the check off.
constexpr LowSpeedLimit stallDetection{.bytesPerSecond = 1, .during = Seconds(60)};

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// Collects setopt results so one failed option (an old libcurl without the
// https-only switch, say) fails the exchange instead of running without it.
class EasyOptions {
 public:
  explicit EasyOptions(CURL* handle) : handle_(handle) {}

  template <typename Value>
  void set(CURLoption option, Value value) {
    if (failed_) return;
    if (curl_easy_setopt(handle_, option, value) != CURLE_OK) {
      failed_ = true;
      failedOption_ = option;
    }
  }
  bool failed() const { return failed_; }
  int failedOption() const { return static_cast<int>(failedOption_); }

 private:
  CURL* handle_;
  bool failed_ = false;
  CURLoption failedOption_{};
};

// Only the host goes to the log: paths and queries can carry tokens.
std::string hostOf(const std::string& url) {
  UrlHandle parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    return "(unparsable URL)";
  }
  char* host = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) return "(no host)";
  std::string result = host;
  curl_free(host);
  return result;
}

long timeoutMilliseconds(Seconds timeout) {
  const double ms = std::ceil(timeout.count() * 1000.0);
  if (!(ms >= 1.0)) return 1;  // zero would mean no limit to curl; NaN lands here too
  if (ms >= static_cast<double>(LONG_MAX)) return 0;
  return static_cast<long>(ms);
}

// Whole seconds, at least one: curl counts the low-speed time in seconds.
long lowSpeedSeconds(Seconds during) {
  const double seconds = std::ceil(during.count());
  if (!(seconds >= 1.0)) return 1;
  if (seconds >= static_cast<double>(LONG_MAX)) return LONG_MAX;
  return static_cast<long>(seconds);
}

long lowSpeedBytesPerSecond(std::uint64_t bytesPerSecond) {
  const std::uint64_t floor = stallDetection.bytesPerSecond;
  return static_cast<long>(
      std::clamp<std::uint64_t>(bytesPerSecond, floor, static_cast<std::uint64_t>(LONG_MAX)));
}

// A header curl would send as given: a line break in it would end the
// line and start a header (or a request) of the text's own making.
bool isSafeHeader(const std::string& name, const std::string& value) {
  auto breaksTheLine = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
  return !name.empty() && name.find(':') == std::string::npos &&
         std::none_of(name.begin(), name.end(), breaksTheLine) &&
         std::none_of(value.begin(), value.end(), breaksTheLine);
}

HeaderList requestHeaders(const HttpRequest& request) {
  curl_slist* list = nullptr;
  auto append = [&](const std::string& line) {
    if (curl_slist* longer = curl_slist_append(list, line.c_str())) list = longer;
  };
  for (const auto& [name, value] : request.headers) append(name + ": " + value);
  if (request.bypassCaches) {
    append("Cache-Control: no-cache");
    append("Pragma: no-cache");
  }
  return HeaderList(list);
}

std::optional<std::uint64_t> announcedLength(CURL* handle) {
  curl_off_t length = -1;
  if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
      length < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(length);
}

// Counts the body against the request's limit itself: libcurl enforces its
// own size limit only when the server announces a length.
class BodyReceiver {
 public:
  BodyReceiver(CURL* handle, const BodySink& sink, std::optional<std::uint64_t> limit)
      : handle_(handle), sink_(sink), limit_(limit) {}

  bool take(std::string_view chunk) {
    if (!begun_) {
      begun_ = true;
      if (sink_.begin && !sink_.begin(announcedLength(handle_))) return false;
    }
    if (limit_ && chunk.size() > *limit_ - received_) {
      overLimit_ = true;
      return false;
    }
    received_ += chunk.size();
    return sink_.write(chunk);
  }
  bool overLimit() const { return overLimit_; }

 private:
  CURL* handle_;
  const BodySink& sink_;
  const std::optional<std::uint64_t> limit_;
  std::uint64_t received_ = 0;
  bool begun_ = false;
  bool overLimit_ = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* receiverPointer) {
  const size_t length = size * count;
  try {
    auto& receiver = *static_cast<BodyReceiver*>(receiverPointer);
    return receiver.take(std::string_view(data, length)) ? length : 0;
  } catch (...) {
    return 0;  // an exception must not cross libcurl's C frames
  }
}

const std::string& userAgent() {
  static const std::string agent = "Noeda/" + std::string(AppVersion::number);
  return agent;
}

}  // namespace

void initializeCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      debugLog("https: curl_global_init failed");
  });
}

bool isHttpsUrl(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() < scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  }
  return true;
}

std::optional<long> performTransfer(const HttpRequest& request,
                                    const std::optional<std::string>& caBundle,
                                    const BodySink& sink) {
  if (!isHttpsUrl(request.url)) {
    debugLog("https: refused a request whose URL is not https");
    return std::nullopt;
  }
  // curl reads the URL up to its first NUL: the rest would go unseen.
  if (request.url.find('\0') != std::string::npos) {
    debugLog("https: refused a URL with a NUL in it");
    return std::nullopt;
  }
  for (const auto& [name, value] : request.headers) {
    if (!isSafeHeader(name, value)) {
      debugLog("https: refused a request header with a line break, a NUL or no name");
      return std::nullopt;
    }
  }
  EasyHandle handle(curl_easy_init());
  if (!handle) {
    debugLog("https: curl_easy_init failed");
    return std::nullopt;
  }
  const HeaderList headers = requestHeaders(request);
  char errorText[CURL_ERROR_SIZE] = {};
  BodyReceiver receiver(handle.get(), sink, request.maxBodyBytes);
  const LowSpeedLimit lowSpeed = request.lowSpeed.value_or(stallDetection);

  EasyOptions options(handle.get());
  options.set(CURLOPT_URL, request.url.c_str());
  options.set(CURLOPT_PROTOCOLS_STR, "https");
  options.set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
  options.set(CURLOPT_FOLLOWLOCATION, 1L);
  options.set(CURLOPT_MAXREDIRS, maxRedirects);
  options.set(CURLOPT_SSL_VERIFYPEER, 1L);
  options.set(CURLOPT_SSL_VERIFYHOST, 2L);
  options.set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  if (caBundle) {
    options.set(CURLOPT_CAINFO, caBundle->c_str());
    // Without this the system's certificate folder would be trusted as well.
    options.set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  }
  options.set(CURLOPT_USERAGENT, userAgent().c_str());
  if (headers) options.set(CURLOPT_HTTPHEADER, headers.get());
  if (request.timeout) options.set(CURLOPT_TIMEOUT_MS, timeoutMilliseconds(*request.timeout));
  options.set(CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
  options.set(CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytesPerSecond(lowSpeed.bytesPerSecond));
  options.set(CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds(lowSpeed.during));
  options.set(CURLOPT_NOSIGNAL, 1L);
  // Refuses an announced length over the limit before any of the body; zero
  // would mean no limit to curl, and the receiver covers that case.
  if (request.maxBodyBytes && *request.maxBodyBytes > 0) {
    const auto limit =
        std::min<std::uint64_t>(*request.maxBodyBytes, std::numeric_limits<curl_off_t>::max());
    options.set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
  }
  options.set(CURLOPT_WRITEFUNCTION, &writeBody);
  options.set(CURLOPT_WRITEDATA, static_cast<void*>(&receiver));
  options.set(CURLOPT_ERRORBUFFER, errorText);
  if (options.failed()) {
    debugLog("https: libcurl refused option " + std::to_string(options.failedOption()));
    return std::nullopt;
  }

  CURLcode result;
  {
    // With CURLOPT_NOSIGNAL curl leaves SIGPIPE to us, and OpenSSL can
    // still write to a socket the server has closed.
    const BrokenPipeBlock brokenPipeBlock;
    result = curl_easy_perform(handle.get());
  }
  if (receiver.overLimit()) {
    debugLog("https: answer from " + hostOf(request.url) + " longer than the limit, dropped");
    return std::nullopt;
  }
  if (result != CURLE_OK) {
    const std::string reason = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
    debugLog("https: request to " + hostOf(request.url) + " failed: " + reason);
    return std::nullopt;
  }
  long status = 0;
  if (curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) {
    debugLog("https: no response code from " + hostOf(request.url));
    return std::nullopt;
  }
  return status;
}

}  // namespace noeda
