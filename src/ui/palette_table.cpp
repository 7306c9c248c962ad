#include "ui/palette_table.h"

namespace noeda::ui {
namespace {

constexpr std::array<std::string_view, 10> colorNames{
    "primary", "secondary", "gray", "blue", "cyan", "green", "yellow", "orange", "red", "purple"};

// From the GNOME palette (the desktop's human interface guidelines) and the
// Adwaita style's window, card and text colours, so the popover sits among
// other windows of the desktop. The dark appearance takes the lighter steps
// of each hue, which keep their contrast on a dark card. Secondary text is
// the primary text dimmed, as the style dims labels.
Palette makeLight() {
  Palette palette;
  palette.windowBackground = QColor(0xfa, 0xfa, 0xfa);
  palette.controlBackground = QColor(0xff, 0xff, 0xff);
  palette.primaryText = QColor(0x1e, 0x1e, 0x1e);
  palette.secondaryText = QColor(0x1e, 0x1e, 0x1e, 0x99);
  palette.named = {
      palette.primaryText,       // primary
      palette.secondaryText,     // secondary
      QColor(0x77, 0x76, 0x7b),  // gray: Dark 1
      QColor(0x35, 0x84, 0xe4),  // blue: Blue 3
      QColor(0x21, 0x90, 0xa4),  // cyan: the teal accent
      QColor(0x2e, 0xc2, 0x7e),  // green: Green 4
      QColor(0xe5, 0xa5, 0x0a),  // yellow: Yellow 5
      QColor(0xff, 0x78, 0x00),  // orange: Orange 3
      QColor(0xe0, 0x1b, 0x24),  // red: Red 3
      QColor(0x91, 0x41, 0xac),  // purple: Purple 3
  };
  return palette;
}

Palette makeDark() {
  Palette palette;
  palette.windowBackground = QColor(0x24, 0x24, 0x24);
  palette.controlBackground = QColor(0x36, 0x36, 0x36);
  palette.primaryText = QColor(0xff, 0xff, 0xff);
  palette.secondaryText = QColor(0xff, 0xff, 0xff, 0x8c);
  palette.named = {
      palette.primaryText,       // primary
      palette.secondaryText,     // secondary
      QColor(0x9a, 0x99, 0x96),  // gray: Light 5
      QColor(0x62, 0xa0, 0xea),  // blue: Blue 2
      QColor(0x33, 0xc7, 0xde),  // cyan: the teal accent, lighter
      QColor(0x57, 0xe3, 0x89),  // green: Green 2
      QColor(0xf8, 0xe4, 0x5c),  // yellow: Yellow 2
      QColor(0xff, 0xa3, 0x48),  // orange: Orange 2
      QColor(0xf6, 0x61, 0x51),  // red: Red 1
      QColor(0xc0, 0x61, 0xcb),  // purple: Purple 2
  };
  return palette;
}

}  // namespace

std::string_view colorName(NamedColor color) { return colorNames[static_cast<std::size_t>(color)]; }

std::optional<NamedColor> namedColorFromName(std::string_view name) {
  for (std::size_t i = 0; i < colorNames.size(); ++i) {
    if (colorNames[i] == name) return static_cast<NamedColor>(i);
  }
  return std::nullopt;
}

const Palette& lightPalette() {
  static const Palette palette = makeLight();
  return palette;
}

const Palette& darkPalette() {
  static const Palette palette = makeDark();
  return palette;
}

}  // namespace noeda::ui
