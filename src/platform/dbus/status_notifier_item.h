#pragma once

#include <QDBusConnection>
#include <QMenu>
#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "model/status_item.h"
#include "platform/dbus/status_notifier_item_types.h"
#include "platform/qt/status_icon_images.h"

namespace noeda {

class DBusMenu;
class StatusNotifierItemAdaptor;
class StatusNotifierItemRegistration;

// The status item as a StatusNotifierItem on the session bus, its menu
// exported as com.canonical.dbusmenu, and registered with the desktop's
// StatusNotifierWatcher (again whenever the watcher changes hands).
//
// The normal icon goes by name, a symbolic icon the panel draws in its own
// foreground colour, with pixmaps as the fallback; orange and red go as
// pixmaps only. Construct, use and destroy it on the main thread.
class StatusNotifierItem final : public QObject, public StatusItem {
  Q_OBJECT

 public:
  static constexpr const char* itemPath = "/StatusNotifierItem";
  static constexpr const char* menuPath = "/MenuBar";
  // As wide as the widest label, so the panel keeps the width it gives the
  // label while the count grows.
  static constexpr const char* labelGuide = " 000.0k ";

  // Whether a StatusNotifierWatcher owns its name on the bus; without one
  // no host shows the item, and the caller falls back to a tray icon.
  static bool watcherExists(const QDBusConnection& connection);

  // Takes a name of its own and exports the item and its menu. `iconThemeFolder`
  // holds the symbolic icon (empty once it is in the system's themes).
  StatusNotifierItem(QDBusConnection connection, StatusIconColors colors, QString iconThemeFolder,
                     QObject* parent = nullptr);
  ~StatusNotifierItem() override;

  // Whether the name and both objects are on the bus.
  bool exported() const { return exported_; }
  // Whether the current watcher accepted the item.
  bool registered() const;
  const QString& serviceName() const { return serviceName_; }

  void setLabel(const std::string& text) override;
  void setToolTip(const std::string& title, const std::string& body) override;
  void setIcon(StatusIcon icon) override;
  void setMenu(const std::vector<StatusMenuEntry>& entries) override;
  void setHandlers(Handlers handlers) override;

  // What the adaptor reads and forwards.
  const QString& label() const { return label_; }
  const QString& iconThemeFolder() const { return iconThemeFolder_; }
  QString iconName() const;
  SniIconPixmapList iconPixmaps();
  SniToolTip toolTip();
  void activate(int x, int y);
  void showContextMenu(int x, int y);

 signals:
  void registeredChanged(bool registered);

 private:
  QDBusConnection connection_;
  QString serviceName_;
  QString iconThemeFolder_;
  StatusIconImages images_;
  StatusNotifierItemAdaptor* adaptor_ = nullptr;
  DBusMenu* menu_ = nullptr;
  StatusNotifierItemRegistration* registration_ = nullptr;
  std::unique_ptr<QMenu> popup_;
  std::vector<StatusMenuEntry> entries_;
  Handlers handlers_;
  QString label_;
  QString toolTipTitle_;
  QString toolTipBody_;
  StatusIcon icon_ = StatusIcon::normal;
  // False where the host's Activate and ContextMenu points are not on the
  // screen; the pointer stands in for them there.
  bool hostSendsScreenPoints_ = true;
  bool exported_ = false;
};

}  // namespace noeda
