#include "platform/browser/bridge_messages.h"

#include <simdjson.h>

#include <cstdint>
#include <cstdio>

namespace noeda {
namespace {

using simdjson::dom::element;
using simdjson::dom::object;

// A JSON string literal of UTF-8 text.
void appendQuoted(std::string& out, std::string_view text) {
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
