#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "app/status_line.h"

namespace noeda {

// Follows the running program's status: a snapshot once its properties
// are read, another after every PropertiesChanged of its status interface,
// and a last one with tracking off when its name's owner goes away, after
// which `finished` is emitted. Nothing polls: the bus brings each change.
class StatusFollower final : public QObject {
  Q_OBJECT

 public:
  using Report = std::function<void(const StatusSnapshot&)>;
  // For a program that gives no properties (one without the interface):
  // what to show instead.
  using Fallback = std::function<StatusSnapshot()>;

  StatusFollower(QDBusConnection connection, Report report, Fallback fallback);

  // False, with nothing reported, when no program of this user runs.
  bool start();

 Q_SIGNALS:
  void finished();

 private Q_SLOTS:
  void propertiesChanged(const QString& interface, const QVariantMap& changed,
                         const QStringList& invalidated);
  void ownerGone();

 private:
  void readAll();
  StatusSnapshot current() const;

  QDBusConnection connection_;
  Report report_;
  Fallback fallback_;
  QDBusServiceWatcher watcher_;
  QVariantMap properties_;
  bool read_ = false;      // the first answer came
  bool answered_ = false;  // and held properties
  bool ended_ = false;
};

}  // namespace noeda
