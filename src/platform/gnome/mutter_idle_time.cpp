#include "platform/gnome/mutter_idle_time.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QList>
#include <QVariant>
#include <utility>

#include "platform/desktop/notified_idle_time.h"
#include "runtime/log.h"

namespace noeda {
namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString kPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString kInterface = QStringLiteral("org.gnome.Mutter.IdleMonitor");

QDBusMessage methodCall(const QString& owner, const QString& member, QVariantList arguments = {}) {
  // Asked of the unique name: the answer can only come from that owner.
  QDBusMessage message = QDBusMessage::createMethodCall(owner, kPath, kInterface, member);
  message.setArguments(arguments);
  return message;
}

std::string errorOf(const QDBusMessage& reply) {
  return reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage().toStdString()
                                                    : "an answer of the wrong signature";
}

}  // namespace

MutterIdleTime::MutterIdleTime(QDBusConnection sessionBus, std::chrono::milliseconds resolution)
    : connection_(std::move(sessionBus)),
      idleTime_(std::make_unique<NotifiedIdleTime>(resolution)) {
  if (!connection_.isConnected()) {
    debugLog("idle: no session bus, so no idle time from Mutter");
    return;
  }
  // Naming the service has the bus pass on only its owner's signals;
  // watchFired() also holds them to the owner whose watches these are.
  if (!connection_.connect(kService, kPath, kInterface, QStringLiteral("WatchFired"), this,
                           SLOT(watchFired(QDBusMessage)))) {
    debugLog("idle: cannot hear Mutter's idle watches: " +
             connection_.lastError().message().toStdString());
  }
  ownerWatcher_ = std::make_unique<QDBusServiceWatcher>(kService, connection_,
                                                        QDBusServiceWatcher::WatchForOwnerChange);
  connect(ownerWatcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
          &MutterIdleTime::ownerChanged);
  const auto owner = connection_.interface()->serviceOwner(kService);
  adoptOwner(owner.isValid() ? owner.value() : QString());
}

MutterIdleTime::~MutterIdleTime() { removeWatches(); }

double MutterIdleTime::seconds() const {
  return idleTime_->secondsSinceLastInput(NotifiedIdleTime::Clock::now());
}

void MutterIdleTime::ownerChanged(const QString&, const QString&, const QString& newOwner) {
  adoptOwner(newOwner);
}

void MutterIdleTime::adoptOwner(const QString& owner) {
  removeWatches();
  owner_ = owner;
  idle_ = false;
  idleTime_->resumed();
  if (owner_.isEmpty()) {
    debugLog("idle: Mutter's idle monitor is not running, so idle time reads 0");
    return;
  }
  addWatch(Watch::idle);
  addWatch(Watch::userActive);
  // Asked after the user-active watch is added: input after the answer's
  // moment fires that watch, so none falls between the two.
  askIdleTime();
}

template <typename Done>
void MutterIdleTime::whenAnswered(const QDBusPendingCall& call, Done done) {
  auto* watcher = new QDBusPendingCallWatcher(call, this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, owner = owner_, done = std::move(done)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            // A monitor that has gone since: its watches went with it.
            if (owner != owner_) return;
            done(finished->reply());
          });
}

void MutterIdleTime::addWatch(Watch watch) {
  const bool idle = watch == Watch::idle;
  const QDBusMessage request =
      idle ? methodCall(
                 owner_, QStringLiteral("AddIdleWatch"),
                 {QVariant::fromValue(static_cast<qulonglong>(idleTime_->resolution().count()))})
           : methodCall(owner_, QStringLiteral("AddUserActiveWatch"));
  if (!idle) userActiveWatchPending_ = true;
  whenAnswered(connection_.asyncCall(request), [this, idle](const QDBusMessage& reply) {
    if (!idle) userActiveWatchPending_ = false;
    const auto arguments = reply.arguments();
    if (reply.type() != QDBusMessage::ReplyMessage || arguments.size() != 1 ||
        arguments.front().typeId() != QMetaType::UInt) {
      debugLog(std::string("idle: Mutter's idle monitor added no ") +
               (idle ? "idle" : "user-active") + " watch: " + errorOf(reply));
      return;
    }
    (idle ? idleWatch_ : userActiveWatch_) = arguments.front().toUInt();
  });
}

void MutterIdleTime::askIdleTime() {
  whenAnswered(connection_.asyncCall(methodCall(owner_, QStringLiteral("GetIdletime"))),
               [this](const QDBusMessage& reply) { idleTimeArrived(reply); });
}

void MutterIdleTime::idleTimeArrived(const QDBusMessage& reply) {
  const auto arguments = reply.arguments();
  if (reply.type() != QDBusMessage::ReplyMessage || arguments.size() != 1 ||
      arguments.front().typeId() != QMetaType::ULongLong) {
    debugLog("idle: Mutter's idle monitor did not tell its idle time: " + errorOf(reply));
    return;
  }
  const std::chrono::milliseconds idleFor(arguments.front().toULongLong());
  const auto resolution = idleTime_->resolution();
  if (idleFor < resolution) {
    idle_ = false;
    idleTime_->resumed();
    return;
  }
  // An idle notice at this moment would have said the same: the last input
  // came `idleFor` ago.
  idleTime_->idled(NotifiedIdleTime::Clock::now() - idleFor + resolution);
  becameIdle();
}

void MutterIdleTime::becameIdle() {
  idle_ = true;
  if (userActiveWatch_ || userActiveWatchPending_) return;
  addWatch(Watch::userActive);
  // Input between the idle notice and the new watch fires no watch; the
  // idle time asked after it shows such input.
  askIdleTime();
}

void MutterIdleTime::watchFired(const QDBusMessage& message) {
  const auto arguments = message.arguments();
  if (owner_.isEmpty() || message.service() != owner_ || arguments.size() != 1 ||
      arguments.front().typeId() != QMetaType::UInt) {
    debugLog("idle: a watch signal from " + message.service().toStdString() +
             ", not the idle monitor's owner or not of its signature, is dropped");
    return;
  }
  const uint32_t id = arguments.front().toUInt();
  if (id == idleWatch_) {
    // Already idle from the monitor's answer: that moment is the exact one.
    if (!idle_) idleTime_->idled(NotifiedIdleTime::Clock::now());
    becameIdle();
  } else if (id == userActiveWatch_) {
    // The monitor removes a user-active watch once it fired; the next one
    // is added when the user is idle again.
    userActiveWatch_.reset();
    idle_ = false;
    idleTime_->resumed();
  }
  // Other ids are other clients' watches, told to every listener.
}

void MutterIdleTime::removeWatches() {
  if (!owner_.isEmpty()) {
    for (const auto& watch : {idleWatch_, userActiveWatch_}) {
      if (!watch) continue;
      // Sent without waiting: a monitor that has gone took them with it,
      // and a running one drops a client's watches when it leaves the bus.
      connection_.send(
          methodCall(owner_, QStringLiteral("RemoveWatch"), {QVariant::fromValue(*watch)}));
    }
  }
  idleWatch_.reset();
  userActiveWatch_.reset();
  userActiveWatchPending_ = false;
}

}  // namespace noeda
