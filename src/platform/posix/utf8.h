#pragma once

#include <cstddef>
#include <string_view>

namespace noeda {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// The length of `text` without a trailing, incomplete multi-byte sequence,
// for output that was cut off in the middle of a character.
std::size_t lengthWithoutPartialCharacter(std::string_view text);

}  // namespace noeda
