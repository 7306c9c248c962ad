// The notifications waiting for their time are read back from the settings
// database at every start. The decoder must take any bytes without fault,
// and what it accepts must read back the same once written. Whatever the
// encoder is given, even text that is not UTF-8, must decode, with U+FFFD
// for the bad bytes, and lose only the requests without a trigger.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/pending_requests_json.h"
#include "model/utf8.h"

namespace {

using namespace noeda;

void check(bool condition) {
  if (!condition) std::abort();
}

NotificationRequest madeRequest(FuzzedDataProvider& data) {
  NotificationRequest request;
  request.defaultSound = data.ConsumeBool();
  if (data.ConsumeBool()) {
    request.trigger = CalendarTrigger{data.ConsumeIntegral<int>(), data.ConsumeIntegral<int>(),
                                      data.ConsumeIntegral<int>(), data.ConsumeIntegral<int>(),
                                      data.ConsumeIntegral<int>()};
  }
  request.identifier = data.ConsumeRandomLengthString(48);
  request.title = data.ConsumeRandomLengthString(48);
  request.body = data.ConsumeRandomLengthString(96);
  return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (const auto decoded = decodePendingRequests(bytes)) {
    for (const auto& request : *decoded) check(request.trigger.has_value());
    check(decodePendingRequests(encodePendingRequests(*decoded)) == decoded);
  }

  // The same bytes as requests to write.
  FuzzedDataProvider provider(data, size);
  std::vector<NotificationRequest> requests;
  while (provider.remaining_bytes() > 0 && requests.size() < 8) {
    requests.push_back(madeRequest(provider));
  }
  std::vector<NotificationRequest> expected;
  for (auto request : requests) {
    if (!request.trigger) continue;
    request.identifier = withReplacementCharacters(request.identifier);
    request.title = withReplacementCharacters(request.title);
    request.body = withReplacementCharacters(request.body);
    expected.push_back(std::move(request));
  }
  check(decodePendingRequests(encodePendingRequests(requests)) == expected);
  return 0;
}
