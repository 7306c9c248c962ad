#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace noeda {

// A 128-bit identifier; random ones are version 4 (RFC 9562).
class Uuid {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  constexpr Uuid() = default;
  constexpr explicit Uuid(const Bytes& bytes) : bytes_(bytes) {}

  static Uuid random();
  // Accepts the 36-character 8-4-4-4-12 form in either letter case.
  static std::optional<Uuid> parse(std::string_view text);

  // Canonical upper-case form, 36 characters.
  std::string string() const;
  const Bytes& bytes() const { return bytes_; }

  friend constexpr auto operator<=>(const Uuid&, const Uuid&) = default;

 private:
  Bytes bytes_{};
};

}  // namespace noeda
