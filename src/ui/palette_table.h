#pragma once

#include <QColor>
#include <array>
#include <optional>
#include <string_view>

#include "model/named_color.h"

namespace noeda::ui {

// The colours of one appearance: the system colour names the views use and
// the named colours of the core, indexed by NamedColor.
struct Palette {
  QColor windowBackground;
  QColor controlBackground;
  QColor primaryText;
  QColor secondaryText;
  std::array<QColor, 10> named;

  QColor color(NamedColor name) const { return named[static_cast<std::size_t>(name)]; }
};

// The names QML uses for the named colours ("orange"), as the core spells them.
std::string_view colorName(NamedColor color);
std::optional<NamedColor> namedColorFromName(std::string_view name);

const Palette& lightPalette();
const Palette& darkPalette();

}  // namespace noeda::ui
