#pragma once

#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace noeda {

// One node of the exported menu's tree, as GetLayout sends it: (ia{sv}av),
// the children each wrapped in a variant.
struct DBusMenuLayoutItem {
  int id = 0;
  QVariantMap properties;
  QList<DBusMenuLayoutItem> children;
};

// An item's properties, (ia{sv}), as GetGroupProperties and
// ItemsPropertiesUpdated send them.
struct DBusMenuItem {
  int id = 0;
  QVariantMap properties;
};

// The names of properties an item lost, (ias).
struct DBusMenuItemKeys {
  int id = 0;
  QStringList properties;
};

// One event of EventGroup, (isvu).
struct DBusMenuEvent {
  int id = 0;
  QString eventId;
  QDBusVariant data;
  uint timestamp = 0;
};

using DBusMenuItemList = QList<DBusMenuItem>;
using DBusMenuItemKeysList = QList<DBusMenuItemKeys>;
using DBusMenuEventList = QList<DBusMenuEvent>;

// Makes the types above known to Qt D-Bus; call before exporting or reading
// them. Calling it again does nothing.
void registerDBusMenuTypes();

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemKeys& keys);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemKeys& keys);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event);

}  // namespace noeda

Q_DECLARE_METATYPE(noeda::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(noeda::DBusMenuItem)
Q_DECLARE_METATYPE(noeda::DBusMenuItemKeys)
Q_DECLARE_METATYPE(noeda::DBusMenuEvent)
