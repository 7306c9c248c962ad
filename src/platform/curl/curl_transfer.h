#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "alerts/http_client.h"

namespace noeda {

// Takes each piece of the body as it arrives; false aborts the exchange.
using BodySink = std::function<bool(std::string_view chunk)>;

// Safe to call from any thread, any number of times; libcurl's global state
// is set up by the first call only.
void initializeCurlOnce();

// Case-insensitive "https://" prefix: the only scheme we ever hand to curl.
bool isHttpsUrl(std::string_view url);

// One HTTPS exchange on the calling thread, blocking until it ends. The
// HTTP status of the final answer (after redirects) once the whole body went
// to `sink`; none, with a debug log line, on any failure: a URL that is not
// https, an unverifiable certificate, a timeout, a body cut short or longer
// than `maxBodySize`, or a sink that said stop.
std::optional<long> performTransfer(const HttpRequest& request,
                                    const std::optional<std::string>& caBundle,
                                    const BodySink& sink,
                                    std::optional<std::size_t> maxBodySize = std::nullopt);

}  // namespace noeda
