#include "tracking/supported_browsers.h"

#include <algorithm>
#include <array>

#include "model/prefix_table.h"

namespace noeda {
namespace {

struct MacBrowser {
  std::string_view pollID;
  bool pollExactly;  // the whole identifier, not a prefix
  std::string_view applicationName;
  std::string_view probePrefix;
};

constexpr auto kMacBrowsers = std::to_array<MacBrowser>({
    {"com.apple.Safari", false, "Safari", "com.apple.Safari"},
    {"com.google.Chrome", false, "Google Chrome", "com.google.Chrome"},
    {"company.thebrowser.Browser", true, "Arc", "company.thebrowser.Browser"},
    {"com.brave.Browser", false, "Brave Browser", "com.brave.Browser"},
    {"com.microsoft.edgemac", false, "Microsoft Edge", "com.microsoft.edgemac"},
});

struct LinuxBrowser {
  std::string_view desktopID;
  std::string_view applicationName;
};

// Firefox is served by the same extension as the Chromium family here.
constexpr auto kLinuxBrowsers = std::to_array<LinuxBrowser>({
    {"chromium", "Chromium"},
    {"org.chromium.Chromium", "Chromium"},
    {"google-chrome", "Google Chrome"},
    {"com.google.Chrome", "Google Chrome"},
    {"brave-browser", "Brave Browser"},
    {"com.brave.Browser", "Brave Browser"},
    {"microsoft-edge", "Microsoft Edge"},
    {"com.microsoft.Edge", "Microsoft Edge"},
    {"firefox-esr", "Firefox"},
    {"firefox", "Firefox"},
    {"org.mozilla.firefox", "Firefox"},
});

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isDesktopIDOf(std::string_view identifier, std::string_view desktopID) {
  if (identifier.size() < desktopID.size()) return false;
  if (!std::equal(desktopID.begin(), desktopID.end(), identifier.begin(),
                  [](char a, char b) { return asciiLower(a) == asciiLower(b); })) {
    return false;
  }
  return endsAtIdentifierBoundary(identifier, desktopID.size());
}

const LinuxBrowser* linuxBrowser(std::string_view identifier) {
  for (const LinuxBrowser& browser : kLinuxBrowsers) {
    if (isDesktopIDOf(identifier, browser.desktopID)) return &browser;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string_view> browserToPoll(std::string_view bundleIdentifier) {
  for (const MacBrowser& browser : kMacBrowsers) {
    const bool matches = browser.pollExactly ? bundleIdentifier == browser.pollID
                                             : bundleIdentifier.starts_with(browser.pollID);
    if (matches) return browser.applicationName;
  }
  if (const LinuxBrowser* browser = linuxBrowser(bundleIdentifier)) {
    return browser->applicationName;
  }
  return std::nullopt;
}

std::optional<std::string> browserToProbe(std::span<const std::string> runningIdentifiers) {
  for (const MacBrowser& browser : kMacBrowsers) {
    for (const std::string& identifier : runningIdentifiers) {
      if (identifier.starts_with(browser.probePrefix)) return identifier;
    }
  }
  for (const LinuxBrowser& browser : kLinuxBrowsers) {
    for (const std::string& identifier : runningIdentifiers) {
      if (isDesktopIDOf(identifier, browser.desktopID)) return identifier;
    }
  }
  return std::nullopt;
}

}  // namespace noeda
