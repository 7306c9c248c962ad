#pragma once

#include <QImage>
#include <optional>

#include "app/screenshot_plan.h"
#include "model/status_item.h"

namespace noeda {

class AppDelegate;
class LoginItem;

// The popover and the preferences window. They live in a module of their
// own (noeda-views.so) that the program loads on their first use: Qt Quick
// and the QML engine cost several megabytes the moment they are mapped, and
// most of the day nobody looks at the dashboard.
class ShellViews {
 public:
  virtual ~ShellViews() = default;

  // Opens the popover under the item (at the point, when the host gave one)
  // or closes it when it is open.
  virtual void togglePopover(std::optional<ScreenPoint> at) = 0;
  virtual void showPreferences() = 0;
};

// The module's one entry point, found by this name. The delegate and the
// login item outlive the views.
using MakeShellViews = ShellViews* (*)(AppDelegate& delegate, LoginItem& loginItem);
inline constexpr const char* makeShellViewsSymbol = "noedaMakeShellViews";

// Draws the screenshots' composite views from the program's services, off
// the screen.
class ScreenshotRenderer {
 public:
  virtual ~ScreenshotRenderer() = default;

  // The view laid out 380 wide at the height it needs, at least 200, once a
  // frame of it is drawn; a null image when it cannot be drawn.
  virtual QImage render(ScreenshotView view, bool dark) = 0;
};

using MakeScreenshotRenderer = ScreenshotRenderer* (*)(AppDelegate& delegate);
inline constexpr const char* makeScreenshotRendererSymbol = "noedaMakeScreenshotRenderer";

}  // namespace noeda
