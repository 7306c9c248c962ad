#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace noeda {

// The browsers whose active tab the browser tracker reads, by application
// identifier. The macOS rows come first, exactly as they are tested there:
// prefixes, except Arc, which polling recognises only by its whole
// identifier and probing by prefix. Then Linux desktop-entry IDs (and the
// browsers' Flatpak IDs), which match an identifier that equals one or
// continues it with '.', '-' or '_', letter case ignored, so that
// "google-chrome-beta" is Chrome and "firefox_firefox" (a Snap) is Firefox.

// The application name of the browser to poll when this identifier is in
// front; none when it is not a supported browser.
std::optional<std::string_view> browserToPoll(std::string_view bundleIdentifier);

// The identifier, among those of the running applications, of the first
// supported browser in table order; none when no supported browser runs.
std::optional<std::string> browserToProbe(std::span<const std::string> runningIdentifiers);

}  // namespace noeda
