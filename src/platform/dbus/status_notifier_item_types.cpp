#include "platform/dbus/status_notifier_item_types.h"

#include <QDBusMetaType>
#include <QtEndian>

namespace noeda {

SniIconPixmapList toSniIconPixmaps(const std::vector<QImage>& images) {
  SniIconPixmapList out;
  for (const auto& image : images) {
    if (image.isNull()) continue;
    // Straight (not premultiplied) alpha, which is what hosts expect.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    SniIconPixmap pixmap{pixels.width(), pixels.height(), {}};
    pixmap.bytes.resize(qsizetype(pixels.width()) * pixels.height() * 4);
    auto* target = reinterpret_cast<uchar*>(pixmap.bytes.data());
    for (int y = 0; y < pixels.height(); ++y) {
      const auto* row = reinterpret_cast<const quint32*>(pixels.constScanLine(y));
      for (int x = 0; x < pixels.width(); ++x, target += 4) qToBigEndian(row[x], target);
    }
    out.push_back(pixmap);
  }
  return out;
}

void registerStatusNotifierItemTypes() {
  static const bool registered = [] {
    qDBusRegisterMetaType<SniIconPixmap>();
    qDBusRegisterMetaType<SniIconPixmapList>();
    qDBusRegisterMetaType<SniToolTip>();
    return true;
  }();
  (void)registered;
}

QDBusArgument& operator<<(QDBusArgument& argument, const SniIconPixmap& pixmap) {
  argument.beginStructure();
  argument << pixmap.width << pixmap.height << pixmap.bytes;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SniIconPixmap& pixmap) {
  argument.beginStructure();
  argument >> pixmap.width >> pixmap.height >> pixmap.bytes;
  argument.endStructure();
  return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const SniToolTip& toolTip) {
  argument.beginStructure();
  argument << toolTip.iconName << toolTip.iconPixmaps << toolTip.title << toolTip.text;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SniToolTip& toolTip) {
  argument.beginStructure();
  argument >> toolTip.iconName >> toolTip.iconPixmaps >> toolTip.title >> toolTip.text;
  argument.endStructure();
  return argument;
}

}  // namespace noeda
