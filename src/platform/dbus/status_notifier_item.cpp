#include "platform/dbus/status_notifier_item.h"

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDBusConnectionInterface>
#include <QPoint>
#include <QTimer>
#include <atomic>

#include "platform/dbus/dbus_menu.h"
#include "platform/dbus/host_point.h"
#include "platform/dbus/status_notifier_item_adaptor.h"
#include "platform/dbus/status_notifier_item_registration.h"
#include "platform/qt/status_icon_theme.h"
#include "platform/qt/status_menu_widget.h"
#include "runtime/environment.h"
#include "runtime/log.h"

namespace noeda {
namespace {

// The protocol's name for an item: the process and a count within it.
QString nextServiceName() {
  static std::atomic<int> count{0};
  return QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(::getpid()).arg(++count);
}

// MATE's panel sends points within its applet, not on the screen: its first
// item gets x 0 wherever the panel puts it. MATE runs on X11, where the
// pointer is known, and a click leaves the pointer on the item.
bool hostSendsScreenPoints() {
  const std::string desktop(environmentVariable("XDG_CURRENT_DESKTOP").value_or(""));
  return desktop.find("MATE") == std::string::npos;
}

}  // namespace

bool StatusNotifierItem::watcherExists(const QDBusConnection& connection) {
  const auto* bus = connection.interface();
  return bus && bus->isServiceRegistered(
                    QString::fromLatin1(StatusNotifierItemRegistration::watcherService));
}

StatusNotifierItem::StatusNotifierItem(QDBusConnection connection, StatusIconColors colors,
                                       QString iconThemeFolder, QObject* parent)
    : QObject(parent),
      connection_(std::move(connection)),
      serviceName_(nextServiceName()),
      iconThemeFolder_(std::move(iconThemeFolder)),
      images_(colors),
      hostSendsScreenPoints_(hostSendsScreenPoints()) {
  registerStatusNotifierItemTypes();
  adaptor_ = new StatusNotifierItemAdaptor(this);
  menu_ = new DBusMenu(connection_, QString::fromLatin1(menuPath), this);
  menu_->setHandlers({[this] {
                        if (handlers_.menuAboutToShow) handlers_.menuAboutToShow();
                      },
                      [this](const std::string& id) {
                        if (handlers_.menuEntryChosen) handlers_.menuEntryChosen(id);
                      }});
  const bool objectExported = connection_.registerObject(QString::fromLatin1(itemPath), this);
  const bool named = connection_.registerService(serviceName_);
  exported_ = objectExported && named && menu_->exported();
  if (!exported_) debugLog("status item: cannot export " + serviceName_.toStdString());
  registration_ = new StatusNotifierItemRegistration(connection_, serviceName_, this);
  connect(registration_, &StatusNotifierItemRegistration::registeredChanged, this,
          &StatusNotifierItem::registeredChanged);
}

StatusNotifierItem::~StatusNotifierItem() {
  connection_.unregisterObject(QString::fromLatin1(itemPath));
  connection_.unregisterService(serviceName_);
}

bool StatusNotifierItem::registered() const { return registration_->registered(); }

// Each setter signals only a change: the title is set again whenever the
// count moves, and a host answers every signal by reading the property again
// (for the icon, every pixmap).
void StatusNotifierItem::setLabel(const std::string& text) {
  const QString label = QString::fromStdString(text);
  if (label == label_) return;
  label_ = label;
  emit adaptor_->XAyatanaNewLabel(label_, QString::fromLatin1(labelGuide));
}

void StatusNotifierItem::setToolTip(const std::string& title, const std::string& body) {
  const QString newTitle = QString::fromStdString(title);
  const QString newBody = QString::fromStdString(body);
  if (newTitle == toolTipTitle_ && newBody == toolTipBody_) return;
  toolTipTitle_ = newTitle;
  toolTipBody_ = newBody;
  emit adaptor_->NewToolTip();
}

void StatusNotifierItem::setIcon(StatusIcon icon) {
  if (icon == icon_) return;
  icon_ = icon;
  emit adaptor_->NewIcon();
  // The tooltip carries the icon too.
  emit adaptor_->NewToolTip();
}

void StatusNotifierItem::setMenu(const std::vector<StatusMenuEntry>& entries) {
  if (entries == entries_) return;
  entries_ = entries;
  menu_->setEntries(entries);
  if (popup_) {
    fillStatusMenu(*popup_, entries_, [this](const std::string& id) {
      if (handlers_.menuEntryChosen) handlers_.menuEntryChosen(id);
    });
  }
}

void StatusNotifierItem::setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

QString StatusNotifierItem::iconName() const {
  // Coloured states go as pixmaps only: a host prefers a name it can find.
  return icon_ == StatusIcon::normal ? QString::fromLatin1(statusIconName) : QString();
}

SniIconPixmapList StatusNotifierItem::iconPixmaps() {
  return toSniIconPixmaps(images_.images(icon_));
}

SniToolTip StatusNotifierItem::toolTip() {
  return SniToolTip{iconName(), iconPixmaps(), toolTipTitle_, toolTipBody_};
}

void StatusNotifierItem::activate(int x, int y) {
  if (!handlers_.activate) return;
  // Without a point the popover goes to the pointer.
  if (!hostSendsScreenPoints_) {
    handlers_.activate(std::nullopt);
    return;
  }
  const QPoint at = logicalFromHostPoint(QPoint(x, y));
  handlers_.activate(ScreenPoint{at.x(), at.y()});
}

void StatusNotifierItem::showContextMenu(int x, int y) {
  if (handlers_.menuAboutToShow) handlers_.menuAboutToShow();
  // Only a widget application can pop a menu of its own.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  if (!popup_) {
    popup_ = std::make_unique<QMenu>();
    fillStatusMenu(*popup_, entries_, [this](const std::string& id) {
      if (handlers_.menuEntryChosen) handlers_.menuEntryChosen(id);
    });
  }
  const QPoint at = hostSendsScreenPoints_ ? logicalFromHostPoint(QPoint(x, y)) : QCursor::pos();
  // After the reply: the menu may open a grab the host should not wait on.
  QTimer::singleShot(0, popup_.get(), [menu = popup_.get(), at] { menu->popup(at); });
}

}  // namespace noeda
