#include "platform/browser/bridge_messages.h"

#include <simdjson.h>

#include <cstdint>
#include <cstdio>

namespace noeda {
namespace {

using simdjson::dom::element;
using simdjson::dom::object;

// The length of the well-formed UTF-8 sequence that starts `text`, or 0.
std::size_t sequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// The text with each byte that is not part of valid UTF-8 replaced by
// U+FFFD. A path from the system may be any bytes, and a message that is
// not UTF-8 would be refused whole by the reader.
std::string validUTF8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = sequenceLength(text);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out;
}

// A JSON string literal of the text, made valid UTF-8.
void appendQuoted(std::string& out, std::string_view text) {
  std::string repaired;
  if (!simdjson::validate_utf8(text.data(), text.size())) {
    repaired = validUTF8(text);
    text = repaired;
  }
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void appendURL(std::string& out, const std::optional<std::string>& url) {
  out += "\"url\":";
  if (url) {
    appendQuoted(out, *url);
  } else {
    out += "null";
  }
}

// The object of a message, or none; the parser checks the UTF-8.
std::optional<object> parseObject(simdjson::dom::parser& parser, std::string_view json) {
  element root;
  if (parser.parse(json.data(), json.size()).get(root) != simdjson::SUCCESS) return std::nullopt;
  object fields;
  if (root.get_object().get(fields) != simdjson::SUCCESS) return std::nullopt;
  return fields;
}

// "url": a string or null; anything else, or no "url", refuses the message.
bool readURL(const object& fields, std::optional<std::string>& url) {
  element value;
  if (fields.at_key("url").get(value) != simdjson::SUCCESS) return false;
  if (value.is_null()) {
    url.reset();
    return true;
  }
  std::string_view text;
  if (value.get_string().get(text) != simdjson::SUCCESS) return false;
  url = std::string(text);
  return true;
}

}  // namespace

std::optional<TabReport> parseTabReport(std::string_view json) {
  simdjson::dom::parser parser;
  const std::optional<object> fields = parseObject(parser, json);
  if (!fields) return std::nullopt;
  TabReport report;
  if (!readURL(*fields, report.url)) return std::nullopt;
  return report;
}

std::optional<HostReport> parseHostReport(std::string_view json) {
  simdjson::dom::parser parser;
  const std::optional<object> fields = parseObject(parser, json);
  if (!fields) return std::nullopt;
  HostReport report;
  std::int64_t pid = 0;
  if (fields->at_key("browserPid").get_int64().get(pid) != simdjson::SUCCESS || pid <= 0 ||
      pid > INT32_MAX) {
    return std::nullopt;
  }
  report.browserPid = static_cast<int>(pid);
  std::string_view exe;
  if (fields->at_key("browserExe").get_string().get(exe) != simdjson::SUCCESS) {
    return std::nullopt;
  }
  report.browserExe = std::string(exe);
  if (!readURL(*fields, report.url)) return std::nullopt;
  return report;
}

std::string encodeTabReport(const TabReport& report) {
  std::string out = "{";
  appendURL(out, report.url);
  out += '}';
  return out;
}

std::string encodeHostReport(const HostReport& report) {
  std::string out = "{\"browserPid\":" + std::to_string(report.browserPid) + ",\"browserExe\":";
  appendQuoted(out, report.browserExe);
  out += ',';
  appendURL(out, report.url);
  out += '}';
  return out;
}

}  // namespace noeda
