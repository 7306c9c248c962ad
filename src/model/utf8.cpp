#include "model/utf8.h"

namespace noeda {
namespace {

// Expected length of a sequence from its lead byte; 0 for bytes that cannot
// start one (continuations, 0xC0, 0xC1, 0xF5 and above).
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

Utf8Step nextUtf8Sequence(const unsigned char* bytes, std::size_t remaining) {
  const unsigned char lead = bytes[0];
  const std::size_t length = sequenceLength(lead);
  if (length <= 1) return {1, length == 1};
  // The second byte's range rules out overlongs (E0, F0), surrogates (ED)
  // and code points above U+10FFFF (F4).
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= remaining || bytes[i] < low || bytes[i] > high) return {i, false};
    low = 0x80;
    high = 0xBF;
  }
  return {length, true};
}

bool isValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = nextUtf8Sequence(bytes + i, text.size() - i);
    if (!step.valid) return false;
    i += step.length;
  }
  return true;
}

std::string withReplacementCharacters(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = nextUtf8Sequence(bytes + i, text.size() - i);
    if (step.valid) {
      out.append(text.data() + i, step.length);
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += step.length;
  }
  return out;
}

std::size_t lengthWithoutPartialCharacter(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  // A sequence is at most four bytes, so its lead is among the last four.
  for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
    const unsigned char byte = bytes[size - back];
    if (isContinuation(byte)) continue;
    const std::size_t length = sequenceLength(byte);
    return (length > back) ? size - back : size;
  }
  return size;
}

}  // namespace noeda
