#include "platform/dbus/dbus_menu.h"

#include <QTimer>

#include "platform/dbus/dbus_menu_adaptor.h"
#include "platform/dbus/dbus_menu_properties.h"
#include "runtime/log.h"

namespace noeda {

DBusMenu::DBusMenu(QDBusConnection connection, QString path, QObject* parent)
    : QObject(parent), connection_(std::move(connection)), path_(std::move(path)) {
  registerDBusMenuTypes();
  adaptor_ = new DBusMenuAdaptor(this);
  exported_ = connection_.registerObject(path_, this);
  if (!exported_) debugLog("dbusmenu: cannot export the menu at " + path_.toStdString());
}

DBusMenu::~DBusMenu() {
  if (exported_) connection_.unregisterObject(path_);
}

void DBusMenu::setEntries(std::vector<StatusMenuEntry> entries) {
  // Hosts fetch the whole layout again on every revision.
  if (entries == entries_) return;
  entries_ = std::move(entries);
  ++revision_;
  emit adaptor_->LayoutUpdated(revision_, 0);
}

void DBusMenu::setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

bool DBusMenu::contains(int id) const {
  return id >= 0 && static_cast<std::size_t>(id) <= entries_.size();
}

std::optional<QVariantMap> DBusMenu::properties(int id) const {
  if (!contains(id)) return std::nullopt;
  if (id == 0) return QVariantMap{{QStringLiteral("children-display"), QStringLiteral("submenu")}};
  return dbusMenuProperties(entries_[static_cast<std::size_t>(id) - 1]);
}

std::optional<DBusMenuLayoutItem> DBusMenu::layout(int id, int depth,
                                                   const QStringList& names) const {
  const auto found = properties(id);
  if (!found) return std::nullopt;
  DBusMenuLayoutItem item{id, selectProperties(*found, names), {}};
  if (id == 0 && depth != 0) {
    for (std::size_t index = 0; index < entries_.size(); ++index) {
      item.children.push_back(layout(static_cast<int>(index) + 1, 0, names).value());
    }
  }
  return item;
}

bool DBusMenu::aboutToShow(int id) {
  if (id != 0 || !handlers_.aboutToShow) return false;
  const unsigned before = revision_;
  handlers_.aboutToShow();
  return revision_ != before;
}

void DBusMenu::dispatchEvent(int id, const QString& eventId) {
  if (eventId != QLatin1String("clicked") || id <= 0 || !contains(id)) return;
  const StatusMenuEntry& entry = entries_[static_cast<std::size_t>(id) - 1];
  if (entry.separator || !entry.enabled) return;
  // After the reply, so that a handler that ends the program or replaces
  // the menu does not do so inside the call.
  QTimer::singleShot(0, this, [this, chosen = entry.id] {
    if (handlers_.chosen) handlers_.chosen(chosen);
  });
}

}  // namespace noeda
