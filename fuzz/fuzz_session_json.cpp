// A stored day's sessions are read back from whatever the database holds.
// The decoder must take any bytes without fault, and what it accepts must
// survive a rewrite unchanged: the store writes a day again on every
// addition, so a drift would compound. Whatever the encoder is given, even
// names that are not UTF-8, must decode, with U+FFFD for the bad bytes.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "model/session_json.h"
#include "model/utf8.h"

namespace {

using namespace noeda;

void check(bool condition) {
  if (!condition) std::abort();
}

// A stored time: a finite number within the range the decoder takes.
double storedSeconds(FuzzedDataProvider& data) {
  const double seconds = data.ConsumeFloatingPoint<double>();
  return std::isfinite(seconds) ? std::fmod(seconds, 8.0e9) : 0.0;
}

ActivitySession madeSession(FuzzedDataProvider& data) {
  Uuid::Bytes id{};
  for (auto& byte : id) byte = data.ConsumeIntegral<std::uint8_t>();
  const TokenType type = allTokenTypes[data.ConsumeIntegralInRange<std::size_t>(0, 3)];
  const double start = storedSeconds(data);
  const double end = storedSeconds(data);
  const auto raw = data.ConsumeIntegral<std::int64_t>();
  std::string bundleID = data.ConsumeRandomLengthString(64);
  std::string name = data.ConsumeRandomLengthString(64);
  return ActivitySession{Uuid(id), std::move(bundleID),         std::move(name),
                         type,     fromReferenceSeconds(start), fromReferenceSeconds(end),
                         raw};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (const auto decoded = decodeSessions(bytes)) {
    const std::string written = encodeSessions(*decoded);
    check(decodeSessions(written) == decoded);
  }

  // The same bytes as sessions to write.
  FuzzedDataProvider provider(data, size);
  std::vector<ActivitySession> sessions;
  while (provider.remaining_bytes() > 0 && sessions.size() < 8) {
    sessions.push_back(madeSession(provider));
  }
  const auto read = decodeSessions(encodeSessions(sessions));
  check(read.has_value() && read->size() == sessions.size());
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    ActivitySession expected = sessions[i];
    expected.appBundleID = withReplacementCharacters(expected.appBundleID);
    expected.appName = withReplacementCharacters(expected.appName);
    check((*read)[i] == expected);
  }
  return 0;
}
