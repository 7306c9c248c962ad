#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace noeda {

// The icon the status item shows: the brain in the panel's own foreground
// colour, in orange or in red as the day fills up, or none at all.
enum class StatusIcon { none, normal, orange, red };

// One entry of the status item's menu. A separator has no other field.
struct StatusMenuEntry {
  std::string id;     // what the action handler receives; empty for a separator
  std::string label;  // as shown, e.g. "Preferences…"
  bool enabled = true;
  bool separator = false;
  std::string shortcut;  // only displayed, e.g. "Ctrl+,"; empty for none

  static StatusMenuEntry line() { return StatusMenuEntry{{}, {}, false, true, {}}; }
  friend bool operator==(const StatusMenuEntry&, const StatusMenuEntry&) = default;
};

// A point on the screen, in the desktop's logical pixels.
struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// The program's item in the desktop's panel: a label, a tooltip, an icon and
// a menu, and what the user does with it. Calls and handlers happen on the
// main thread.
class StatusItem {
 public:
  struct Handlers {
    // A primary click; the point is where the host says it was, if it says.
    std::function<void(std::optional<ScreenPoint>)> activate;
    // The host is about to show the menu, or asked the item to show it.
    std::function<void()> menuAboutToShow;
    // A menu entry was chosen.
    std::function<void(const std::string& id)> menuEntryChosen;
  };

  virtual ~StatusItem() = default;

  // The text beside the icon, e.g. " 12.3k "; empty shows none. Hosts that
  // draw no label ignore it.
  virtual void setLabel(const std::string& text) = 0;
  virtual void setToolTip(const std::string& title, const std::string& body) = 0;
  virtual void setIcon(StatusIcon icon) = 0;
  virtual void setMenu(const std::vector<StatusMenuEntry>& entries) = 0;
  virtual void setHandlers(Handlers handlers) = 0;
};

}  // namespace noeda
