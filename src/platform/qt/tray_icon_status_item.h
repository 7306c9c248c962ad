#pragma once

#include <QMenu>
#include <QSystemTrayIcon>
#include <string>
#include <vector>

#include "model/status_item.h"
#include "platform/qt/status_icon_images.h"

namespace noeda {

// The status item on QSystemTrayIcon, for desktops without a
// StatusNotifierWatcher: the icon as a pixmap, the label in the tooltip
// (a tray icon carries no text), the menu as a QMenu. Needs a QApplication.
class TrayIconStatusItem final : public StatusItem {
 public:
  // Whether the desktop has a tray to show the icon in.
  static bool available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

  explicit TrayIconStatusItem(StatusIconColors colors);
  ~TrayIconStatusItem() override;
  TrayIconStatusItem(const TrayIconStatusItem&) = delete;
  TrayIconStatusItem& operator=(const TrayIconStatusItem&) = delete;

  void setLabel(const std::string& text) override;
  void setToolTip(const std::string& title, const std::string& body) override;
  void setIcon(StatusIcon icon) override;
  void setMenu(const std::vector<StatusMenuEntry>& entries) override;
  void setHandlers(Handlers handlers) override;

  const QSystemTrayIcon& trayIcon() const { return tray_; }
  const QMenu& menu() const { return menu_; }

 private:
  void showToolTip();

  StatusIconImages images_;
  QSystemTrayIcon tray_;
  QMenu menu_;
  Handlers handlers_;
  std::string label_;
  std::string title_;
  std::string body_;
};

}  // namespace noeda
