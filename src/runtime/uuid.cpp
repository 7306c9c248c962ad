#include "runtime/uuid.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <random>

namespace noeda {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Maps a byte to its hex value, or -1; a table keeps parsing a day of
// stored sessions cheap.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
  std::array<std::int8_t, 256> table{};
  for (auto& value : table) value = -1;
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    table['a' + i] = static_cast<std::int8_t>(10 + i);
    table['A' + i] = static_cast<std::int8_t>(10 + i);
  }
  return table;
}();

// Offsets of the 16 bytes' first hex digit in the 36-character form.
constexpr std::array<std::size_t, 16> kDigitOffsets = {0,  2,  4,  6,  9,  11, 14, 16,
                                                       19, 21, 24, 26, 28, 30, 32, 34};

void fillRandom(Uuid::Bytes& bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n > 0) {
      filled += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      // getrandom only fails on kernels older than 3.17; fall back to the
      // library's source, which reads the same kernel pool.
      std::random_device device;
      for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
      return;
    }
  }
}

}  // namespace

Uuid Uuid::random() {
  Bytes bytes;
  fillRandom(bytes);
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC variant
  return Uuid{bytes};
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' ||
      text[23] != '-') {
    return std::nullopt;
  }
  Bytes bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = kHexValues[static_cast<unsigned char>(text[kDigitOffsets[i]])];
    const int low = kHexValues[static_cast<unsigned char>(text[kDigitOffsets[i] + 1])];
    if ((high | low) < 0) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return Uuid{bytes};
}

std::string Uuid::string() const {
  std::string text(36, '-');
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    text[kDigitOffsets[i]] = kHexDigits[bytes_[i] >> 4];
    text[kDigitOffsets[i] + 1] = kHexDigits[bytes_[i] & 0x0F];
  }
  return text;
}

}  // namespace noeda
