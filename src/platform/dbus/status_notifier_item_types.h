#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <vector>

namespace noeda {

// One size of an icon as the item sends it, (iiay): ARGB32 pixels, each in
// network byte order, row after row.
struct SniIconPixmap {
  int width = 0;
  int height = 0;
  QByteArray bytes;
};

using SniIconPixmapList = QList<SniIconPixmap>;

// The item's tooltip, (sa(iiay)ss): an icon by name, the same as pixmaps, a
// title and a body.
struct SniToolTip {
  QString iconName;
  SniIconPixmapList iconPixmaps;
  QString title;
  QString text;
};

// The pixmaps of `images`, one per size; null images are left out.
SniIconPixmapList toSniIconPixmaps(const std::vector<QImage>& images);

// Makes the types above known to Qt D-Bus. Calling it again does nothing.
void registerStatusNotifierItemTypes();

QDBusArgument& operator<<(QDBusArgument& argument, const SniIconPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, SniIconPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const SniToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, SniToolTip& toolTip);

}  // namespace noeda

Q_DECLARE_METATYPE(noeda::SniIconPixmap)
Q_DECLARE_METATYPE(noeda::SniToolTip)
