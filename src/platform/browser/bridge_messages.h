#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace noeda {

// The messages of the browser bridge, each one JSON object in a frame.
//
// From the extension to its native host: {"url": "<address>"} for the
// active tab of the browser's focused window, {"url": null} when it has
// none. Keys other than "url" are ignored.
//
// From the host to the program, on the bridge's socket: the same address
// and the browser that started the host, its process and executable:
// {"browserPid": 1234, "browserExe": "/usr/lib/chromium/chromium",
//  "url": "<address>" or null}.
struct TabReport {
  std::optional<std::string> url;
  friend bool operator==(const TabReport&, const TabReport&) = default;
};

struct HostReport {
  int browserPid = 0;
  std::string browserExe;
  std::optional<std::string> url;
  friend bool operator==(const HostReport&, const HostReport&) = default;
};

// None for anything but a valid UTF-8 JSON object of the shape above.
std::optional<TabReport> parseTabReport(std::string_view json);
std::optional<HostReport> parseHostReport(std::string_view json);

// Bytes of a string that are not valid UTF-8 (a path may hold any) are
// written as U+FFFD, so what these write always parses.
std::string encodeTabReport(const TabReport& report);
std::string encodeHostReport(const HostReport& report);

}  // namespace noeda
