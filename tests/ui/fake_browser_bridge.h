#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "tracking/browser_bridge.h"

namespace noeda::test {

// A bridge whose connected browsers the test names by identity.
class FakeBrowserBridge final : public BrowserBridge {
 public:
  FakeBrowserBridge() = default;
  explicit FakeBrowserBridge(std::set<std::string> connectedNow)
      : connected(std::move(connectedNow)) {}

  std::set<std::string> connected;

  std::optional<std::string> activeTabURL(const std::string&) override { return std::nullopt; }
  bool isConnected(const std::string& bundleIdentifier) override {
    return connected.contains(bundleIdentifier);
  }
};

}  // namespace noeda::test
