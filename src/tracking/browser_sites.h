#pragma once

#include <span>
#include <string_view>

namespace noeda {

// A web service the browser tracker recognises: `domain` is looked for in
// the active tab's address (a host, for Zoom a host and its join path),
// `display` is the service's name as users see it.
struct BrowserSite {
  std::string_view domain;
  std::string_view display;
};

// In the order they are declared in; matching uses the lookups below.
std::span<const BrowserSite> meetingDomains();
std::span<const BrowserSite> aiDomains();

// The same tables with the longest `domain` first and equal lengths in table
// order, so a more specific text wins over a shorter one it contains.
// Sorted once, on first use.
std::span<const BrowserSite> meetingLookup();
std::span<const BrowserSite> aiLookup();

}  // namespace noeda
