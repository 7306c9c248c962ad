#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace noeda {

// What a status bar shows of the day: the panel's text and tooltip, the
// icon's state and the share of the daily baseline.
struct StatusSnapshot {
  std::string text;  // "12.3k"
  std::string tooltip;
  std::string level;  // "normal", "high" or "critical"
  double saturation = 0.0;
  bool tracking = true;  // false once no program counts the day
  friend bool operator==(const StatusSnapshot&, const StatusSnapshot&) = default;
};

// The panel's label on one line (control characters as spaces), without
// the spaces that set it off from the icon; the count itself where the
// label is empty (the icon-only style), since a status bar's line has no
// icon to fall back on.
std::string panelText(std::string_view label, std::int64_t totalWeighted);

// The day from its total alone, as the panel would show it.
StatusSnapshot statusOfTotal(std::int64_t totalWeighted, double saturation);
// The day as the store holds it, with no program counting: the same, with
// a tooltip that says tracking is off.
StatusSnapshot stoppedStatus(std::int64_t totalWeighted, double saturation);
// The last snapshot of a program that has quit.
StatusSnapshot withTrackingOff(StatusSnapshot snapshot);

// "12.3k", or "12.3k (off)" when nothing counts: short enough for any bar.
std::string statusTextLine(const StatusSnapshot& snapshot);

// One JSON object on one line, as status bars' custom modules read it:
// text, tooltip, class (the level, "off" when nothing counts) and
// percentage (the saturation as a whole number from 0 to 100).
std::string statusJsonLine(const StatusSnapshot& snapshot);

}  // namespace noeda
