#include "model/session_json.h"

#include <simdjson.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "model/json_string.h"
#include "runtime/log.h"

namespace noeda {
namespace {

// ---- encoding

// The canonical upper-case form, written in place rather than through a
// temporary string: a day holds hundreds of sessions.
void appendUuid(std::string& out, const Uuid& id) {
  constexpr char kHex[] = "0123456789ABCDEF";
  char text[36];
  std::size_t n = 0;
  const Uuid::Bytes& bytes = id.bytes();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text[n++] = '-';
    text[n++] = kHex[bytes[i] >> 4];
    text[n++] = kHex[bytes[i] & 0x0F];
  }
  out.append(text, sizeof text);
}

void appendNumber(std::string& out, double value) {
  char text[64];
  // Plain decimals where they stay short (as JavaScript writes numbers), so a
  // whole second reads 759000000 rather than 7.59e+08; both are the shortest
  // text that reads back as the same double.
  const double magnitude = std::fabs(value);
  const bool fixed = magnitude == 0 || (magnitude >= 1e-7 && magnitude < 1e21);
  const auto result = fixed
                          ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
                          : std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void appendInteger(std::string& out, std::int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void appendSession(std::string& out, const ActivitySession& session) {
  out += "{\"id\":\"";
  appendUuid(out, session.id);
  out += "\",\"appBundleID\":";
  appendJsonString(out, session.appBundleID);
  out += ",\"appName\":";
  appendJsonString(out, session.appName);
  out += ",\"tokenType\":\"";
  out += rawValue(session.tokenType);
  out += "\",\"startTime\":";
  appendNumber(out, referenceSeconds(session.startTime));
  out += ",\"endTime\":";
  appendNumber(out, referenceSeconds(session.endTime));
  out += ",\"rawTokens\":";
  appendInteger(out, session.rawTokens);
  out.push_back('}');
}

// ---- decoding

using simdjson::dom::element;
using simdjson::dom::element_type;

// Timestamps count nanoseconds in 64 bits; beyond about 250 years from the
// reference date a stored number has no timestamp to become.
constexpr double kLargestReferenceSeconds = 8.0e9;

std::optional<std::string_view> stringValue(element value) {
  std::string_view text;
  if (value.get_string().get(text)) return std::nullopt;
  return text;
}

std::optional<double> timeValue(element value) {
  double seconds = 0;
  if (value.get_double().get(seconds)) return std::nullopt;
  if (!(std::fabs(seconds) <= kLargestReferenceSeconds)) return std::nullopt;
  return seconds;
}

// An integer, or a floating literal with an integral value ("7.0", "1e3"),
// as some JSON writers put whole numbers; 7.5 is not a token count.
std::optional<std::int64_t> integerValue(element value) {
  switch (value.type()) {
    case element_type::INT64:
    case element_type::UINT64: {
      std::int64_t integer = 0;
      if (value.get_int64().get(integer)) return std::nullopt;
      return integer;
    }
    case element_type::DOUBLE: {
      double number = 0;
      if (value.get_double().get(number)) return std::nullopt;
      // -2^63 is exact in a double and in range; 2^63 is the first value past it.
      if (std::trunc(number) != number || number < -0x1p63 || number >= 0x1p63) {
        return std::nullopt;
      }
      return static_cast<std::int64_t>(number);
    }
    default:
      return std::nullopt;
  }
}

std::optional<ActivitySession> decodeSession(element value) {
  simdjson::dom::object object;
  if (value.get_object().get(object)) return std::nullopt;
  std::optional<Uuid> id;
  std::optional<std::string_view> appBundleID;
  std::optional<std::string_view> appName;
  std::optional<TokenType> tokenType;
  std::optional<double> startTime;
  std::optional<double> endTime;
  std::optional<std::int64_t> rawTokens;
  for (const simdjson::dom::key_value_pair member : object) {
    const std::string_view key = member.key;
    // Every occurrence of a known member must be valid; a repeated one
    // replaces the earlier value.
    if (key == "id") {
      const auto text = stringValue(member.value);
      if (!text || !(id = Uuid::parse(*text))) return std::nullopt;
    } else if (key == "appBundleID") {
      if (!(appBundleID = stringValue(member.value))) return std::nullopt;
    } else if (key == "appName") {
      if (!(appName = stringValue(member.value))) return std::nullopt;
    } else if (key == "tokenType") {
      const auto text = stringValue(member.value);
      if (!text || !(tokenType = tokenTypeFromRawValue(*text))) return std::nullopt;
    } else if (key == "startTime") {
      if (!(startTime = timeValue(member.value))) return std::nullopt;
    } else if (key == "endTime") {
      if (!(endTime = timeValue(member.value))) return std::nullopt;
    } else if (key == "rawTokens") {
      if (!(rawTokens = integerValue(member.value))) return std::nullopt;
    }
  }
  if (!id || !appBundleID || !appName || !tokenType || !startTime || !endTime || !rawTokens) {
    return std::nullopt;
  }
  return ActivitySession{
      *id,        std::string(*appBundleID),        std::string(*appName),
      *tokenType, fromReferenceSeconds(*startTime), fromReferenceSeconds(*endTime),
      *rawTokens};
}

}  // namespace

std::string encodeSessions(const std::vector<ActivitySession>& sessions) {
  std::string out;
  // About 200 bytes a session; one allocation for a typical day.
  out.reserve(2 + sessions.size() * 224);
  out.push_back('[');
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendSession(out, sessions[i]);
  }
  out.push_back(']');
  return out;
}

std::optional<std::vector<ActivitySession>> decodeSessions(std::string_view json) {
  // One parser per thread keeps its buffers between days instead of
  // faulting fresh pages in for every stored day it reads.
  thread_local simdjson::dom::parser parser;
  element root;
  if (const auto error = parser.parse(json.data(), json.size()).get(root)) {
    if (debugLogEnabled())
      debugLog(std::string("sessions: not JSON: ") + simdjson::error_message(error));
    return std::nullopt;
  }
  simdjson::dom::array array;
  if (root.get_array().get(array)) {
    debugLog("sessions: the top level is not an array");
    return std::nullopt;
  }
  std::vector<ActivitySession> sessions;
  sessions.reserve(array.size());
  std::size_t index = 0;
  for (const element value : array) {
    std::optional<ActivitySession> session = decodeSession(value);
    if (!session) {
      if (debugLogEnabled()) {
        debugLog("sessions: element " + std::to_string(index) + " is not a valid session");
      }
      return std::nullopt;
    }
    sessions.push_back(std::move(*session));
    ++index;
  }
  return sessions;
}

}  // namespace noeda
