#include "platform/dbus/dbus_menu_adaptor.h"

#include <QGuiApplication>

#include "platform/dbus/dbus_menu.h"
#include "platform/dbus/dbus_menu_properties.h"

namespace noeda {

DBusMenuAdaptor::DBusMenuAdaptor(DBusMenu* menu) : QDBusAbstractAdaptor(menu), menu_(menu) {}

QString DBusMenuAdaptor::textDirection() const {
  const bool rightToLeft = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
                           QGuiApplication::isRightToLeft();
  return rightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

void DBusMenuAdaptor::unknownItem(int id) const {
  if (menu_->calledFromDBus()) {
    menu_->sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no menu item %1").arg(id));
  }
}

uint DBusMenuAdaptor::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                DBusMenuLayoutItem& layout) {
  if (const auto found = menu_->layout(parentId, recursionDepth, propertyNames)) {
    layout = *found;
  } else {
    unknownItem(parentId);
  }
  return menu_->revision();
}

QList<DBusMenuItem> DBusMenuAdaptor::GetGroupProperties(const QList<int>& ids,
                                                        const QStringList& propertyNames) {
  DBusMenuItemList out;
  for (const int id : ids) {
    // Unknown ids are left out, as the protocol asks.
    if (const auto found = menu_->properties(id)) {
      out.push_back({id, selectProperties(*found, propertyNames)});
    }
  }
  return out;
}

QDBusVariant DBusMenuAdaptor::GetProperty(int id, const QString& name) {
  const auto found = menu_->properties(id);
  if (!found) {
    unknownItem(id);
    return QDBusVariant(QVariant(0));
  }
  const auto value = found->constFind(name);
  if (value == found->constEnd()) {
    if (menu_->calledFromDBus())
      menu_->sendErrorReply(QDBusError::InvalidArgs, "no property " + name);
    return QDBusVariant(QVariant(0));
  }
  return QDBusVariant(*value);
}

void DBusMenuAdaptor::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
  if (!menu_->contains(id)) return unknownItem(id);
  menu_->dispatchEvent(id, eventId);
}

QList<int> DBusMenuAdaptor::EventGroup(const QList<DBusMenuEvent>& events) {
  QList<int> idErrors;
  for (const auto& event : events) {
    if (menu_->contains(event.id)) {
      menu_->dispatchEvent(event.id, event.eventId);
    } else {
      idErrors.push_back(event.id);
    }
  }
  return idErrors;
}

bool DBusMenuAdaptor::AboutToShow(int id) {
  if (!menu_->contains(id)) {
    unknownItem(id);
    return false;
  }
  return menu_->aboutToShow(id);
}

QList<int> DBusMenuAdaptor::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
  QList<int> updatesNeeded;
  for (const int id : ids) {
    if (!menu_->contains(id)) {
      idErrors.push_back(id);
    } else if (menu_->aboutToShow(id)) {
      updatesNeeded.push_back(id);
    }
  }
  return updatesNeeded;
}

}  // namespace noeda
