#include "app/screenshot_plan.h"

#include <cmath>

namespace noeda {

std::string expandHomeFolder(std::string_view folder, const std::optional<std::string>& home) {
  const bool leadingTilde = folder == "~" || folder.starts_with("~/");
  if (!leadingTilde || !home) return std::string(folder);
  return *home + std::string(folder.substr(1));
}

std::string savedLine(std::string_view path, std::string_view name, double width, double height) {
  const auto points = [](double value) {
    return std::to_string(static_cast<long long>(std::trunc(value)));
  };
  return "Saved: " + std::string(path) + " (" + std::string(name) + ", " + points(width) +
         "\u00D7" + points(height) + ")";
}

}  // namespace noeda
