#include "model/json_string.h"

#include <array>
#include <cstdint>

#include "model/utf8.h"

namespace noeda {
namespace {

void appendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default: {
      constexpr char kHex[] = "0123456789abcdef";
      const char text[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0x0F]};
      out.append(text, sizeof text);
    }
  }
}

// What each byte needs: 0 copied as it is, 1 an escape, 2 it begins a
// multi-byte sequence (or is ill-formed).
constexpr std::array<std::uint8_t, 256> kByteClass = [] {
  std::array<std::uint8_t, 256> classes{};
  for (std::size_t c = 0; c < 0x20; ++c) classes[c] = 1;
  classes['"'] = 1;
  classes['\\'] = 1;
  for (std::size_t c = 0x80; c < 0x100; ++c) classes[c] = 2;
  return classes;
}();

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t runStart = 0;
  std::size_t i = 0;
  while (true) {
    while (i < size && kByteClass[bytes[i]] == 0) ++i;
    if (i == size) break;
    if (kByteClass[bytes[i]] == 1) {
      out.append(text.data() + runStart, i - runStart);
      appendEscaped(out, bytes[i]);
      runStart = ++i;
    } else if (const Utf8Step step = nextUtf8Sequence(bytes + i, size - i); step.valid) {
      i += step.length;
    } else {
      out.append(text.data() + runStart, i - runStart);
      out += "\xEF\xBF\xBD";
      i += step.length;
      runStart = i;
    }
  }
  out.append(text.data() + runStart, size - runStart);
  out.push_back('"');
}

}  // namespace noeda
