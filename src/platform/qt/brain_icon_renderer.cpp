#include "platform/qt/brain_icon_renderer.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>

#include "runtime/log.h"

namespace noeda {
namespace {

// The family of the font loaded from its file, once; empty if that failed.
const QString& family() {
  static const QString loaded = [] {
    const int id =
        QFontDatabase::addApplicationFont(QString::fromLatin1(BrainIconRenderer::fontFile));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
      debugLog(std::string("status icon: cannot load ") + BrainIconRenderer::fontFile);
      return QString();
    }
    return families.first();
  }();
  return loaded;
}

}  // namespace

bool BrainIconRenderer::available() { return !family().isEmpty(); }

QImage BrainIconRenderer::render(const QColor& color, int size) {
  if (!available() || size <= 0) return {};
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QFont font(family());
  font.setPixelSize(size);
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
