#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace noeda::test {

// The object of a StatusNotifierWatcher and nothing more, for a test that
// needs a watcher's name and object to appear at different moments.
class WatcherObject final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")

 public:
  QStringList items;

 public slots:
  void RegisterStatusNotifierItem(const QString& service) { items << service; }
};

}  // namespace noeda::test
