#include "platform/qt/brain_icon_renderer.h"

#include <QFont>
#include <QPainter>

#include "platform/qt/icon_font.h"

namespace noeda {
bool BrainIconRenderer::available() { return !iconFontFamily().isEmpty(); }

QImage BrainIconRenderer::render(const QColor& color, int size) {
  if (!available() || size <= 0) return {};
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QFont font(iconFontFamily());
  // The glyph fills 18 of the font's 24 units; a fifth larger, it keeps one
  // unit of margin in 20, as the panel's symbolic brain does.
  font.setPixelSize(size * 6 / 5);
  // The font draws a ligature name as its glyph; hinting would shift the
  // glyph off the pixel grid differently at every size.
  font.setHintingPreference(QFont::PreferNoHinting);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("psychology"));
  painter.end();
  return image;
}

}  // namespace noeda
