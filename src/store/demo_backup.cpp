#include "store/demo_backup.h"

#include <simdjson.h>

#include <cstdint>

#include "model/json_string.h"
#include "runtime/log.h"
#include "store/base64.h"

namespace noeda {

std::string encodeDemoBackup(const DemoBackup& backup) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, bytes] : backup) {
    if (!first) out += ',';
    first = false;
    appendJsonString(out, key);
    out += ':';
    appendJsonString(out, encodeBase64(bytes));
  }
  out += '}';
  return out;
}

std::optional<DemoBackup> decodeDemoBackup(std::string_view json) {
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(json);
  simdjson::dom::object object;
  if (parser.parse(padded).get(object) != simdjson::SUCCESS) {
    debugLog("demo backup: not a JSON object");
    return std::nullopt;
  }
  DemoBackup backup;
  for (const auto field : object) {
    std::string_view text;
    if (field.value.get(text) != simdjson::SUCCESS) {
      debugLog("demo backup: a member is not a string");
      return std::nullopt;
    }
    auto bytes = decodeBase64(text);
    if (!bytes) {
      debugLog("demo backup: a member is not Base64");
      return std::nullopt;
    }
    backup.insert_or_assign(std::string(field.key), std::move(*bytes));
  }
  return backup;
}

std::optional<std::int64_t> decodeBackupInteger(std::string_view bytes) {
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(bytes);
  std::int64_t value = 0;
  if (parser.parse(padded).get(value) != simdjson::SUCCESS) return std::nullopt;
  return value;
}

}  // namespace noeda
