#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/subscription.h"
#include "tracking/browser_bridge.h"

namespace noeda::test {

// Browsers' extensions the test scripts: the address each browser's active
// tab has (none: not connected, or no tab), and which are connected. Records
// every question.
class ScriptedBrowserBridge final : public BrowserBridge {
 public:
  std::optional<std::string> activeTabURL(const std::string& bundleIdentifier) override {
    askedForTab.push_back(bundleIdentifier);
    if (whileAnswering) whileAnswering();
    const auto tab = tabs.find(bundleIdentifier);
    return tab == tabs.end() ? std::nullopt : tab->second;
  }
  bool isConnected(const std::string& bundleIdentifier) override {
    askedIfConnected.push_back(bundleIdentifier);
    return connected.contains(bundleIdentifier);
  }

  std::map<std::string, std::optional<std::string>> tabs;
  std::set<std::string> connected;
  // Runs inside activeTabURL, as a nested event loop would.
  std::function<void()> whileAnswering;

  std::vector<std::string> askedForTab;
  std::vector<std::string> askedIfConnected;
};

// The onboarding-complete notification: the test posts it.
class OnboardingCompleteSignal {
 public:
  Subscription observe(std::function<void()> handler) {
    const int id = nextID_++;
    handlers_[id] = std::move(handler);
    return Subscription([this, id] { handlers_.erase(id); });
  }
  void post() {
    const auto handlers = handlers_;
    for (const auto& [id, handler] : handlers) handler();
  }
  std::size_t observerCount() const { return handlers_.size(); }

 private:
  int nextID_ = 0;
  std::map<int, std::function<void()>> handlers_;
};

}  // namespace noeda::test
