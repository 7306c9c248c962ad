#include "platform/dbus/status_notifier_item_adaptor.h"

#include "platform/dbus/status_notifier_item.h"

namespace noeda {

StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(StatusNotifierItem* item)
    : QDBusAbstractAdaptor(item), item_(item) {}

QString StatusNotifierItemAdaptor::iconThemePath() const { return item_->iconThemeFolder(); }
QString StatusNotifierItemAdaptor::iconName() const { return item_->iconName(); }
QList<SniIconPixmap> StatusNotifierItemAdaptor::iconPixmap() const { return item_->iconPixmaps(); }
SniToolTip StatusNotifierItemAdaptor::toolTip() const { return item_->toolTip(); }
QDBusObjectPath StatusNotifierItemAdaptor::menu() const {
  return QDBusObjectPath(QString::fromLatin1(StatusNotifierItem::menuPath));
}
QString StatusNotifierItemAdaptor::label() const { return item_->label(); }
QString StatusNotifierItemAdaptor::labelGuide() const {
  return QString::fromLatin1(StatusNotifierItem::labelGuide);
}

void StatusNotifierItemAdaptor::Activate(int x, int y) { item_->activate(x, y); }
void StatusNotifierItemAdaptor::ContextMenu(int x, int y) { item_->showContextMenu(x, y); }

}  // namespace noeda
