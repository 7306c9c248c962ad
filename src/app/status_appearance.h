#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/menu_bar_display.h"
#include "model/status_item.h"

namespace noeda {

// The status item's label: today's total between two spaces (" 999 ",
// " 12.3k "), or nothing when the user asked for the icon alone. The label is
// text only, so the activity symbol has no place in it.
std::string statusLabel(std::int64_t totalWeighted, MenuBarDisplay display);

// The brain in the colour of the day's saturation: red from 0.9, orange from
// 0.8. "Count only" hides it, except where the host draws no label: there
// the icon is all the user would see of the item.
StatusIcon statusIcon(MenuBarDisplay display, double saturation, bool hostShowsLabel);

// The icon's colour as a word for scripts, "normal", "high" (orange) or
// "critical" (red), whether or not the style shows the icon.
std::string_view statusLevel(double saturation);

struct StatusToolTip {
  std::string title;
  std::string body;
  friend bool operator==(const StatusToolTip&, const StatusToolTip&) = default;
};

// The count and the share of the daily baseline; hosts without a label show
// the count only here. `notSaved` adds that today's count is not being kept.
StatusToolTip statusToolTip(std::int64_t totalWeighted, double saturation, bool notSaved);

}  // namespace noeda
