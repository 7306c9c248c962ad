#pragma once

#include <optional>
#include <string>

namespace noeda {

// What the browsers' extensions last said about their active tabs. A
// browser is named by its application identity, the bundle identifier the
// workspace gives its windows. Called on the main thread; answers at once.
class BrowserBridge {
 public:
  virtual ~BrowserBridge() = default;

  // The address of the active tab of the browser's focused window, as its
  // extension last reported it; none when its extension is not connected
  // or reported no tab.
  virtual std::optional<std::string> activeTabURL(const std::string& bundleIdentifier) = 0;
  // Whether the browser's extension is connected now.
  virtual bool isConnected(const std::string& bundleIdentifier) = 0;
};

}  // namespace noeda
