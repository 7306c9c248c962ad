#include "app/status_appearance.h"

#include <cmath>

#include "model/format.h"

namespace noeda {

std::string statusLabel(std::int64_t totalWeighted, MenuBarDisplay display) {
  if (display == MenuBarDisplay::iconOnly) return {};
  return " " + formatK(totalWeighted) + " ";
}

StatusIcon statusIcon(MenuBarDisplay display, double saturation, bool hostShowsLabel) {
  if (display == MenuBarDisplay::countOnly && hostShowsLabel) return StatusIcon::none;
  if (saturation >= 0.9) return StatusIcon::red;
  if (saturation >= 0.8) return StatusIcon::orange;
  return StatusIcon::normal;
}

std::string_view statusLevel(double saturation) {
  switch (statusIcon(MenuBarDisplay::iconAndCount, saturation, true)) {
    case StatusIcon::red:
      return "critical";
    case StatusIcon::orange:
      return "high";
    case StatusIcon::none:
    case StatusIcon::normal:
      break;
  }
  return "normal";
}

StatusToolTip statusToolTip(std::int64_t totalWeighted, double saturation, bool notSaved) {
  // Not printf: the shell runs in the user's locale, and this is no place
  // for a decimal comma either way.
  const double percent = std::isfinite(saturation) ? std::round(saturation * 100.0) : 0.0;
  std::string body = formatK(totalWeighted) + " tokens today \xC2\xB7 " +
                     std::to_string(static_cast<long long>(percent)) + "% of the daily baseline";
  if (notSaved) body += "\nToday's count is not being saved.";
  return {"Noeda", body};
}

}  // namespace noeda
