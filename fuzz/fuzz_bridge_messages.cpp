// The messages' parsers must take any bytes without fault, and what they
// accept must read back the same once written. Whatever a writer is given,
// even bytes that are not UTF-8, its output must parse.

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/browser/bridge_messages.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (const auto tab = noeda::parseTabReport(bytes)) {
    check(noeda::parseTabReport(noeda::encodeTabReport(*tab)) == tab);
  }
  if (const auto host = noeda::parseHostReport(bytes)) {
    check(noeda::parseHostReport(noeda::encodeHostReport(*host)) == host);
  }

  // The same bytes as an executable's path and as an address.
  const noeda::HostReport written{static_cast<int>(size % 100000) + 1, std::string(bytes),
                                  std::string(bytes)};
  const auto read = noeda::parseHostReport(noeda::encodeHostReport(written));
  check(read.has_value());
  if (simdjson::validate_utf8(bytes.data(), bytes.size())) check(read == written);
  return 0;
}
