#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace noeda {

// SHA-256 as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

// The same of a file's contents, read in chunks of 65,536 bytes; none when
// the file cannot be opened or read.
std::optional<std::string> sha256HexOfFile(const std::string& path);

}  // namespace noeda
