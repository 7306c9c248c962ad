#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace noeda {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks), as
// binary values are written inside JSON.
std::string encodeBase64(std::string_view bytes);

// Accepts exactly what encodeBase64 writes: a length that is a multiple of
// four, only the alphabet, padding only at the end and zero unused bits.
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace noeda
