#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class QDBusPendingCallWatcher;

namespace noeda {

// Keeps an item registered with the desktop's StatusNotifierWatcher: at
// start, and again whenever a process takes the watcher's name. A watcher
// may own its name a moment before its object exists, so an UnknownObject
// answer is retried for a few seconds.
class StatusNotifierItemRegistration final : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";

  StatusNotifierItemRegistration(QDBusConnection connection, QString itemService,
                                 QObject* parent = nullptr);

  // Whether the current watcher accepted the item.
  bool registered() const { return registered_; }

 signals:
  void registeredChanged(bool registered);

 private:
  void start();
  void attempt();
  void onReply(QDBusPendingCallWatcher* call, unsigned generation);
  void setRegistered(bool registered);

  QDBusConnection connection_;
  QString itemService_;
  QDBusServiceWatcher watcher_;
  QTimer retry_;
  int attemptsLeft_ = 0;
  // Replies from before the watcher's owner last changed are stale.
  unsigned generation_ = 0;
  bool registered_ = false;
};

}  // namespace noeda
