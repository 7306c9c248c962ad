#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace noeda {

// How the status item presents itself; stored by raw value.
enum class MenuBarDisplay {
  iconAndCount,
  iconOnly,
  countOnly,
};

inline constexpr std::array<MenuBarDisplay, 3> allMenuBarDisplays = {
    MenuBarDisplay::iconAndCount,
    MenuBarDisplay::iconOnly,
    MenuBarDisplay::countOnly,
};

std::string_view rawValue(MenuBarDisplay display);

// Exact, case-sensitive match of a raw value.
std::optional<MenuBarDisplay> menuBarDisplayFromRawValue(std::string_view raw);

}  // namespace noeda
