#include "platform/qt/tray_icon_status_item.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QStringList>

#include "platform/qt/status_menu_widget.h"

namespace noeda {

TrayIconStatusItem::TrayIconStatusItem(StatusIconColors colors) : images_(colors) {
  tray_.setContextMenu(&menu_);
  QObject::connect(&menu_, &QMenu::aboutToShow, &menu_, [this] {
    if (handlers_.menuAboutToShow) handlers_.menuAboutToShow();
  });
  QObject::connect(&tray_, &QSystemTrayIcon::activated, &tray_,
                   [this](QSystemTrayIcon::ActivationReason reason) {
                     if (reason != QSystemTrayIcon::Trigger || !handlers_.activate) return;
                     const QPoint point = QCursor::pos();
                     handlers_.activate(ScreenPoint{point.x(), point.y()});
                   });
  setIcon(StatusIcon::normal);
  tray_.show();
}

TrayIconStatusItem::~TrayIconStatusItem() { tray_.hide(); }

void TrayIconStatusItem::setLabel(const std::string& text) {
  label_ = text;
  showToolTip();
}

void TrayIconStatusItem::setToolTip(const std::string& title, const std::string& body) {
  title_ = title;
  body_ = body;
  showToolTip();
}

void TrayIconStatusItem::showToolTip() {
  QStringList lines;
  for (const auto* part : {&label_, &title_, &body_}) {
    const QString line = QString::fromStdString(*part).trimmed();
    if (!line.isEmpty()) lines << line;
  }
  tray_.setToolTip(lines.join('\n'));
}

void TrayIconStatusItem::setIcon(StatusIcon icon) {
  QIcon shown;
  for (const auto& image : images_.images(icon)) shown.addPixmap(QPixmap::fromImage(image));
  tray_.setIcon(shown);
}

void TrayIconStatusItem::setMenu(const std::vector<StatusMenuEntry>& entries) {
  fillStatusMenu(menu_, entries, [this](const std::string& id) {
    if (handlers_.menuEntryChosen) handlers_.menuEntryChosen(id);
  });
}

void TrayIconStatusItem::setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

}  // namespace noeda
