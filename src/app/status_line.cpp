#include "app/status_line.h"

#include <algorithm>
#include <cmath>

#include "app/status_appearance.h"
#include "model/format.h"
#include "model/json_string.h"

namespace noeda {
namespace {

constexpr std::string_view kOffNote = "Tracking is off: Noeda is not running.";

std::int64_t percentage(double saturation) {
  if (!std::isfinite(saturation)) return 0;
  return static_cast<std::int64_t>(std::clamp(std::round(saturation * 100.0), 0.0, 100.0));
}

}  // namespace

std::string panelText(std::string_view label, std::int64_t totalWeighted) {
  // One line whatever the label holds: a line break would end the line early.
  std::string text(label);
  std::replace_if(
      text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }, ' ');
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return formatK(totalWeighted);
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

StatusSnapshot statusOfTotal(std::int64_t totalWeighted, double saturation) {
  return {
      .text = formatK(totalWeighted),
      .tooltip = statusToolTip(totalWeighted, saturation, false).body,
      .level = std::string(statusLevel(saturation)),
      .saturation = saturation,
  };
}

StatusSnapshot stoppedStatus(std::int64_t totalWeighted, double saturation) {
  return withTrackingOff(statusOfTotal(totalWeighted, saturation));
}

StatusSnapshot withTrackingOff(StatusSnapshot snapshot) {
  if (!snapshot.tracking) return snapshot;
  snapshot.tracking = false;
  if (!snapshot.tooltip.empty()) snapshot.tooltip += '\n';
  snapshot.tooltip += kOffNote;
  return snapshot;
}

std::string statusTextLine(const StatusSnapshot& snapshot) {
  return snapshot.tracking ? snapshot.text : snapshot.text + " (off)";
}

std::string statusJsonLine(const StatusSnapshot& snapshot) {
  std::string line = "{\"text\":";
  appendJsonString(line, snapshot.text);
  line += ",\"tooltip\":";
  appendJsonString(line, snapshot.tooltip);
  line += ",\"class\":";
  appendJsonString(line, snapshot.tracking ? snapshot.level : "off");
  line += ",\"percentage\":" + std::to_string(percentage(snapshot.saturation)) + "}";
  return line;
}

}  // namespace noeda
