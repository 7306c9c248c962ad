#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/status_item.h"
#include "platform/dbus/dbus_menu_types.h"

namespace noeda {

class DBusMenuAdaptor;

// The status item's menu exported as com.canonical.dbusmenu (version 3), for
// hosts that draw the menu themselves. Item 0 is the root; the entries are
// items 1, 2, ... in order, so an id names a position in the current layout.
// The D-Bus context is its adaptor's, for the error replies.
class DBusMenu final : public QObject, public QDBusContext {
  Q_OBJECT

 public:
  struct Handlers {
    std::function<void()> aboutToShow;
    std::function<void(const std::string& id)> chosen;
  };

  // Exports the menu at `path`; exported() says whether that worked.
  DBusMenu(QDBusConnection connection, QString path, QObject* parent = nullptr);
  ~DBusMenu() override;

  bool exported() const { return exported_; }
  const QString& path() const { return path_; }

  // A new layout; hosts learn of it through LayoutUpdated, which also covers
  // changed labels, so ItemsPropertiesUpdated is never needed.
  void setEntries(std::vector<StatusMenuEntry> entries);
  void setHandlers(Handlers handlers);

  // What the adaptor answers.
  unsigned revision() const { return revision_; }
  bool contains(int id) const;
  // The tree under `id`, children down to `depth` levels (-1 for all);
  // none for an unknown id.
  std::optional<DBusMenuLayoutItem> layout(int id, int depth, const QStringList& names) const;
  std::optional<QVariantMap> properties(int id) const;
  // Tells the caller the menu is about to open; true when that changed the
  // layout, so the host fetches it again.
  bool aboutToShow(int id);
  void dispatchEvent(int id, const QString& eventId);

 private:
  QDBusConnection connection_;
  QString path_;
  DBusMenuAdaptor* adaptor_ = nullptr;
  bool exported_ = false;
  std::vector<StatusMenuEntry> entries_;
  Handlers handlers_;
  unsigned revision_ = 1;
};

}  // namespace noeda
