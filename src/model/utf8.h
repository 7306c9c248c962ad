#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace noeda {

struct Utf8Step {
  std::size_t length;  // of the sequence, or of the ill-formed part to replace
  bool valid;
};

// The sequence starting at `bytes` (with `remaining` bytes left), checked as
// Unicode defines well-formed UTF-8. An ill-formed one is cut at its maximal
// subpart, so each gets one replacement character as Unicode recommends.
Utf8Step nextUtf8Sequence(const unsigned char* bytes, std::size_t remaining);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// `text` with each ill-formed part replaced by U+FFFD, for outside bytes
// (file names, window classes) headed for a document that must be UTF-8.
std::string withReplacementCharacters(std::string_view text);

// The length of `text` without a trailing, incomplete multi-byte sequence,
// for output that was cut off in the middle of a character.
std::size_t lengthWithoutPartialCharacter(std::string_view text);

}  // namespace noeda
