#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/subscription.h"

namespace noeda {

// A running application as the desktop reports it. On Linux the bundle
// identifier is the application's desktop-entry ID and the name its entry's
// localized Name.
struct RunningApplication {
  std::optional<std::string> bundleIdentifier;
  std::optional<std::string> localizedName;
  // An ordinary windowed application, not an agent or a background process.
  bool isRegular = true;
  friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

// The kinds of input whose idle time callers ask for.
enum class InputEvent { keyDown, keyUp, mouseMoved, leftMouseDown, scrollWheel };

// The desktop: which application is in front, which are running, how long
// since the last input. Called on the main thread.
class Workspace {
 public:
  using ActivationObserver = std::function<void(const std::optional<RunningApplication>&)>;

  virtual ~Workspace() = default;

  virtual std::optional<RunningApplication> frontmostApplication() = 0;
  virtual std::vector<RunningApplication> runningApplications() = 0;
  // Non-negative seconds since the last event of that kind from any device.
  virtual double secondsSinceLastEvent(InputEvent event) = 0;
  // Called on the main thread after another application came to the front,
  // with that application (none when the desktop could not tell which).
  [[nodiscard]] virtual Subscription observeActivation(ActivationObserver observer) = 0;
};

}  // namespace noeda
