#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "alerts/http_client.h"

namespace noeda {

// What passes between the program and its noeda-fetch helper: one request on
// the helper's standard input, one answer on its standard output. Every
// string is length-prefixed and every field has its place, so no byte of a
// URL or a header (which come from settings a user can edit) can end a
// field or start another. A reader takes nothing it did not expect: an
// unknown kind or flag, a short or overlong field, trailing bytes or a NUL
// inside a path or a header makes the whole message malformed.

enum class FetchKind { get, download };

struct FetchRequest {
  FetchKind kind = FetchKind::get;
  HttpRequest http;
  std::optional<std::string> caBundle{};
  std::string folder{};  // downloads only
};

// The largest request either side accepts.
inline constexpr std::size_t fetchRequestLimit = 4 * 1024 * 1024;

std::string encodeFetchRequest(const FetchRequest& request);
std::optional<FetchRequest> decodeFetchRequest(std::string_view bytes);

// The answer is a few records. A get: `response` or `noAnswer`. A download:
// `fileCreated` as soon as the temporary file exists (so the program can
// remove it whatever becomes of the helper), then `downloaded` or
// `noAnswer`.
std::string encodeNoAnswer();
std::string encodeResponse(const HttpResponse& response);
std::string encodeFileCreated(std::string_view path);
std::string encodeDownloaded();

// An answer read back. `file` is the temporary file the helper announced,
// kept even when what followed is malformed, so that it can be removed.
struct FetchAnswer {
  bool wellFormed = false;
  std::optional<std::string> file;
  // Set only when well formed: the response of a get, or whether a
  // download arrived whole in `file`.
  std::optional<HttpResponse> response;
  bool downloaded = false;
};

// Reads the answer to a request of `kind` from the whole of `bytes`.
FetchAnswer decodeFetchAnswer(FetchKind kind, std::string_view bytes);

}  // namespace noeda
