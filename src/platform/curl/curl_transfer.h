#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "alerts/http_client.h"

namespace noeda {

// Takes the body as it arrives; a false from either call aborts the
// exchange.
struct BodySink {
  // Once, before the first piece, with the length the server announced, if
  // it announced one. May be left empty.
  std::function<bool(std::optional<std::uint64_t> announcedLength)> begin;
  std::function<bool(std::string_view chunk)> write;
};

// Safe to call from any thread, any number of times; libcurl's global state
// is set up by the first call only.
void initializeCurlOnce();

// Case-insensitive "https://" prefix: the only scheme we ever hand to curl.
bool isHttpsUrl(std::string_view url);

// One HTTPS exchange on the calling thread, blocking until it ends. The
// HTTP status of the final answer (after redirects) once the whole body went
// to `sink`; none, with a debug log line, on any failure: a URL that is not
// https, a URL with a NUL or a header that could break its line, an
// unverifiable certificate, a body cut short, a bound of the
// request broken (its deadline, its lowest speed, its largest body, whether
// announced or not), or a sink that said stop.
std::optional<long> performTransfer(const HttpRequest& request,
                                    const std::optional<std::string>& caBundle,
                                    const BodySink& sink);

}  // namespace noeda
