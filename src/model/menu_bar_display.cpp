#include "model/menu_bar_display.h"

namespace noeda {

std::string_view rawValue(MenuBarDisplay display) {
  switch (display) {
    case MenuBarDisplay::iconAndCount:
      return "iconAndCount";
    case MenuBarDisplay::iconOnly:
      return "iconOnly";
    case MenuBarDisplay::countOnly:
      return "countOnly";
  }
  return "iconAndCount";
}

std::optional<MenuBarDisplay> menuBarDisplayFromRawValue(std::string_view raw) {
  for (MenuBarDisplay display : allMenuBarDisplays) {
    if (rawValue(display) == raw) return display;
  }
  return std::nullopt;
}

}  // namespace noeda
