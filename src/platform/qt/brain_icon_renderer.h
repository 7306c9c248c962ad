#pragma once

#include <QColor>
#include <QImage>

namespace noeda {

// The brain of the panel icon: the "psychology" glyph of the Material Icons
// font (Debian's fonts-material-design-icons-iconfont), drawn in one colour.
// Needs a QGuiApplication.
class BrainIconRenderer {
 public:
  static constexpr const char* fontFile =
      "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

  // Whether the font could be loaded; without it every image is null.
  static bool available();
  // A square image of `size` pixels, transparent around the glyph.
  static QImage render(const QColor& color, int size);
};

}  // namespace noeda
