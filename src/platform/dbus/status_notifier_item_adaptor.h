#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QString>

#include "platform/dbus/status_notifier_item_types.h"

namespace noeda {

class StatusNotifierItem;

// The org.kde.StatusNotifierItem interface of a StatusNotifierItem, with the
// label extension hosts read as XAyatanaLabel; it only translates.
class StatusNotifierItemAdaptor final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
  Q_PROPERTY(QString Category READ category)
  Q_PROPERTY(QString Id READ id)
  Q_PROPERTY(QString Title READ title)
  Q_PROPERTY(QString Status READ status)
  Q_PROPERTY(int WindowId READ windowId)
  Q_PROPERTY(QString IconThemePath READ iconThemePath)
  Q_PROPERTY(QString IconName READ iconName)
  Q_PROPERTY(QList<noeda::SniIconPixmap> IconPixmap READ iconPixmap)
  Q_PROPERTY(QString OverlayIconName READ none)
  Q_PROPERTY(QList<noeda::SniIconPixmap> OverlayIconPixmap READ noPixmap)
  Q_PROPERTY(QString AttentionIconName READ none)
  Q_PROPERTY(QList<noeda::SniIconPixmap> AttentionIconPixmap READ noPixmap)
  Q_PROPERTY(QString AttentionMovieName READ none)
  Q_PROPERTY(noeda::SniToolTip ToolTip READ toolTip)
  Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
  Q_PROPERTY(QDBusObjectPath Menu READ menu)
  Q_PROPERTY(QString XAyatanaLabel READ label)
  Q_PROPERTY(QString XAyatanaLabelGuide READ labelGuide)

 public:
  explicit StatusNotifierItemAdaptor(StatusNotifierItem* item);

  QString category() const { return QStringLiteral("ApplicationStatus"); }
  QString id() const { return QStringLiteral("com.noeda.Noeda"); }
  QString title() const { return QStringLiteral("Noeda Tracker"); }
  QString status() const { return QStringLiteral("Active"); }
  int windowId() const { return 0; }
  QString iconThemePath() const;
  QString iconName() const;
  QList<noeda::SniIconPixmap> iconPixmap() const;
  QString none() const { return {}; }
  QList<noeda::SniIconPixmap> noPixmap() const { return {}; }
  noeda::SniToolTip toolTip() const;
  bool itemIsMenu() const { return false; }
  QDBusObjectPath menu() const;
  QString label() const;
  QString labelGuide() const;

 public slots:
  void Activate(int x, int y);
  void ContextMenu(int x, int y);
  void SecondaryActivate(int, int) {}
  void Scroll(int, const QString&) {}

 signals:
  void NewTitle();
  void NewIcon();
  void NewToolTip();
  void NewStatus(const QString& status);
  void XAyatanaNewLabel(const QString& label, const QString& guide);

 private:
  StatusNotifierItem* item_;
};

}  // namespace noeda
