#include "alerts/pending_requests_json.h"

#include <simdjson.h>

#include <charconv>
#include <climits>
#include <cmath>

#include "model/json_string.h"
#include "runtime/log.h"

namespace noeda {
namespace {

constexpr int kFormatVersion = 1;

// ---- encoding

void appendIntegerMember(std::string& out, std::string_view name, int value) {
  char text[16];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out += '"';
  out += name;
  out += "\":";
  out.append(text, result.ptr);
}

// Members in the order of their names: the form the list has always been
// stored in.
void appendRequest(std::string& out, const NotificationRequest& request) {
  const CalendarTrigger& t = *request.trigger;
  out += "{\"body\":";
  appendJsonString(out, request.body);
  out += ",\"defaultSound\":";
  out += request.defaultSound ? "true" : "false";
  out += ",\"identifier\":";
  appendJsonString(out, request.identifier);
  out += ",\"title\":";
  appendJsonString(out, request.title);
  out += ",\"trigger\":{";
  appendIntegerMember(out, "day", t.day);
  out += ',';
  appendIntegerMember(out, "hour", t.hour);
  out += ',';
  appendIntegerMember(out, "minute", t.minute);
  out += ',';
  appendIntegerMember(out, "month", t.month);
  out += ',';
  appendIntegerMember(out, "year", t.year);
  out += "}}";
}

// ---- decoding

using simdjson::dom::element;
using simdjson::dom::object;

// A member named twice counts with its last value, as the list has always
// been read.
std::optional<element> member(object parent, std::string_view name) {
  std::optional<element> found;
  for (const simdjson::dom::key_value_pair field : parent) {
    if (field.key == name) found = field.value;
  }
  return found;
}

// Any number with a whole value that fits an int: 18, 18.0 and 1.8e1 alike.
std::optional<int> wholeNumber(object parent, std::string_view name) {
  const auto value = member(parent, name);
  double number = 0;
  if (!value || value->get_double().get(number)) return std::nullopt;
  if (!(number >= INT_MIN && number <= INT_MAX) || std::trunc(number) != number) {
    return std::nullopt;
  }
  return static_cast<int>(number);
}

std::optional<std::string> stringMember(object parent, std::string_view name) {
  const auto value = member(parent, name);
  std::string_view text;
  if (!value || value->get_string().get(text)) return std::nullopt;
  return std::string(text);
}

std::optional<NotificationRequest> decodeRequest(element value) {
  object request;
  if (value.get_object().get(request)) return std::nullopt;
  auto identifier = stringMember(request, "identifier");
  auto title = stringMember(request, "title");
  auto body = stringMember(request, "body");
  const auto sound = member(request, "defaultSound");
  bool defaultSound = false;
  if (!identifier || !title || !body || !sound || sound->get_bool().get(defaultSound)) {
    return std::nullopt;
  }
  const auto triggerValue = member(request, "trigger");
  object trigger;
  if (!triggerValue || triggerValue->get_object().get(trigger)) return std::nullopt;
  const auto year = wholeNumber(trigger, "year");
  const auto month = wholeNumber(trigger, "month");
  const auto day = wholeNumber(trigger, "day");
  const auto hour = wholeNumber(trigger, "hour");
  const auto minute = wholeNumber(trigger, "minute");
  if (!year || !month || !day || !hour || !minute) return std::nullopt;
  return NotificationRequest{.identifier = std::move(*identifier),
                             .title = std::move(*title),
                             .body = std::move(*body),
                             .defaultSound = defaultSound,
                             .trigger = CalendarTrigger{*year, *month, *day, *hour, *minute}};
}

}  // namespace

std::string encodePendingRequests(const std::vector<NotificationRequest>& requests) {
  std::string out = "{\"requests\":[";
  bool first = true;
  for (const auto& request : requests) {
    if (!request.trigger) continue;
    if (!first) out += ',';
    first = false;
    appendRequest(out, request);
  }
  out += "],\"version\":";
  out += std::to_string(kFormatVersion);
  out += '}';
  return out;
}

std::optional<std::vector<NotificationRequest>> decodePendingRequests(std::string_view json) {
  simdjson::dom::parser parser;
  element document;
  if (const auto error = parser.parse(json.data(), json.size()).get(document)) {
    if (debugLogEnabled()) {
      debugLog(std::string("pending notifications: not JSON: ") + simdjson::error_message(error));
    }
    return std::nullopt;
  }
  object root;
  if (document.get_object().get(root)) return std::nullopt;
  if (wholeNumber(root, "version") != kFormatVersion) return std::nullopt;
  const auto list = member(root, "requests");
  simdjson::dom::array items;
  if (!list || list->get_array().get(items)) return std::nullopt;
  std::vector<NotificationRequest> requests;
  for (const element item : items) {
    if (auto request = decodeRequest(item)) requests.push_back(std::move(*request));
  }
  return requests;
}

}  // namespace noeda
