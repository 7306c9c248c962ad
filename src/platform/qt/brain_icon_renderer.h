#pragma once

#include <QColor>
#include <QImage>

namespace noeda {

// The brain of the panel icon: the "psychology" glyph of the icon font,
// drawn in one colour. Needs a QGuiApplication.
class BrainIconRenderer {
 public:
  // Whether the font could be loaded; without it every image is null.
  static bool available();
  // A square image of `size` pixels, transparent around the glyph.
  static QImage render(const QColor& color, int size);
};

}  // namespace noeda
