#include "platform/dbus/status_notifier_item_registration.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "runtime/log.h"

namespace noeda {
namespace {

constexpr int retryMilliseconds = 200;
constexpr int attemptsPerWatcher = 25;  // five seconds

}  // namespace

StatusNotifierItemRegistration::StatusNotifierItemRegistration(QDBusConnection connection,
                                                               QString itemService, QObject* parent)
    : QObject(parent),
      connection_(std::move(connection)),
      itemService_(std::move(itemService)),
      watcher_(QString::fromLatin1(watcherService), connection_,
               QDBusServiceWatcher::WatchForOwnerChange) {
  retry_.setSingleShot(true);
  retry_.setInterval(retryMilliseconds);
  connect(&retry_, &QTimer::timeout, this, &StatusNotifierItemRegistration::attempt);
  connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            ++generation_;
            retry_.stop();
            setRegistered(false);
            if (!newOwner.isEmpty()) start();
          });
  start();
}

void StatusNotifierItemRegistration::start() {
  attemptsLeft_ = attemptsPerWatcher;
  attempt();
}

void StatusNotifierItemRegistration::attempt() {
  if (attemptsLeft_-- <= 0) return;
  auto message = QDBusMessage::createMethodCall(
      QString::fromLatin1(watcherService), QStringLiteral("/StatusNotifierWatcher"),
      QString::fromLatin1(watcherService), QStringLiteral("RegisterStatusNotifierItem"));
  message << itemService_;
  auto* call = new QDBusPendingCallWatcher(connection_.asyncCall(message), this);
  connect(call, &QDBusPendingCallWatcher::finished, this,
          [this, generation = generation_](QDBusPendingCallWatcher* finished) {
            onReply(finished, generation);
          });
}

void StatusNotifierItemRegistration::onReply(QDBusPendingCallWatcher* call, unsigned generation) {
  call->deleteLater();
  if (generation != generation_) return;
  const QDBusPendingReply<> reply = *call;
  if (!reply.isError()) return setRegistered(true);
  const QDBusError error = reply.error();
  if (error.type() == QDBusError::UnknownObject && attemptsLeft_ > 0) return retry_.start();
  // No watcher at all is the usual case on desktops without one.
  if (error.type() != QDBusError::ServiceUnknown) {
    debugLog("status item: the watcher refused the item: " + error.message().toStdString());
  }
}

void StatusNotifierItemRegistration::setRegistered(bool registered) {
  if (registered == registered_) return;
  registered_ = registered;
  emit registeredChanged(registered);
}

}  // namespace noeda
