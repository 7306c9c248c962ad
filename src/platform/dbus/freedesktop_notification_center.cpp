#include "platform/dbus/freedesktop_notification_center.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <utility>

#include "platform/dbus/notification_closed_relay.h"
#include "runtime/log.h"

namespace noeda {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kAppName = QStringLiteral("Noeda");
// The freedesktop sound theme's standard name for a new message.
const QString kDefaultSound = QStringLiteral("message-new-instant");

QDBusMessage notifyMessage(const NotificationRequest& request, std::uint32_t replacesId) {
  QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
  QVariantMap hints;
  if (request.defaultSound) hints.insert(QStringLiteral("sound-name"), kDefaultSound);
  message << kAppName << static_cast<uint>(replacesId) << QString()
          << QString::fromStdString(request.title) << QString::fromStdString(request.body)
          << QStringList() << hints << static_cast<qint32>(-1);
  return message;
}

}  // namespace

FreedesktopNotificationCenter::FreedesktopNotificationCenter(Scheduler& scheduler,
                                                             const Calendar& calendar,
                                                             DefaultsStore& defaults,
                                                             QDBusConnection connection)
    : scheduler_(scheduler),
      connection_(std::move(connection)),
      relay_(std::make_unique<NotificationClosedRelay>([this](uint id) { onClosed(id); })),
      pending_(scheduler, calendar, defaults, pendingKey,
               [this](const NotificationRequest& request) {
                 scheduler_.post(lifetime_.guard([this, request] { show(request); }));
               }) {
  if (!connection_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"),
                           relay_.get(), SLOT(notificationClosed(uint, uint)))) {
    debugLog("notifications: cannot watch NotificationClosed: " +
             connection_.lastError().message().toStdString());
  }
  pending_.rearm();
}

FreedesktopNotificationCenter::~FreedesktopNotificationCenter() = default;

void FreedesktopNotificationCenter::requestAuthorization(
    std::function<void(bool granted)> completion) {
  scheduler_.post(lifetime_.guard([this, completion = std::move(completion)] {
    if (!connection_.isConnected()) {
      debugLog("notifications: no session bus");
      completion(false);
      return;
    }
    const QDBusMessage message =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, "GetServerInformation");
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(message), relay_.get());
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, relay_.get(),
        [completion](QDBusPendingCallWatcher* call) {
          call->deleteLater();
          if (call->isError()) {
            debugLog("notifications: no server: " + call->error().message().toStdString());
          }
          completion(!call->isError());
        });
  }));
}

void FreedesktopNotificationCenter::add(const NotificationRequest& request) {
  if (request.trigger) {
    pending_.add(request);
    return;
  }
  pending_.remove(request.identifier);
  scheduler_.post(lifetime_.guard([this, request] { show(request); }));
}

void FreedesktopNotificationCenter::removePending(const std::vector<std::string>& identifiers) {
  for (const auto& identifier : identifiers) pending_.remove(identifier);
}

void FreedesktopNotificationCenter::rearm() { pending_.rearm(); }

void FreedesktopNotificationCenter::show(const NotificationRequest& request) {
  if (inFlight_.contains(request.identifier)) {
    waiting_.insert_or_assign(request.identifier, request);
    return;
  }
  send(request);
}

void FreedesktopNotificationCenter::send(const NotificationRequest& request) {
  if (!connection_.isConnected()) {
    debugLog("notifications: no session bus, dropped " + request.identifier);
    return;
  }
  const auto shown = shownIds_.find(request.identifier);
  const std::uint32_t replacesId = shown == shownIds_.end() ? 0 : shown->second;
  inFlight_.insert(request.identifier);
  auto* watcher = new QDBusPendingCallWatcher(
      connection_.asyncCall(notifyMessage(request, replacesId)), relay_.get());
  QObject::connect(
      watcher, &QDBusPendingCallWatcher::finished, relay_.get(),
      [this, identifier = request.identifier](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        if (reply.isError()) {
          debugLog("notifications: Notify failed: " + reply.error().message().toStdString());
        }
        onReply(identifier, !reply.isError(), reply.isError() ? 0 : reply.value());
      });
}

void FreedesktopNotificationCenter::onReply(const std::string& identifier, bool ok,
                                            std::uint32_t serverId) {
  inFlight_.erase(identifier);
  if (ok) {
    if (const auto old = shownIds_.find(identifier); old != shownIds_.end()) {
      identifiersByShownId_.erase(old->second);
    }
    shownIds_[identifier] = serverId;
    identifiersByShownId_[serverId] = identifier;
  }
  if (const auto next = waiting_.find(identifier); next != waiting_.end()) {
    const NotificationRequest request = std::move(next->second);
    waiting_.erase(next);
    send(request);
  }
}

void FreedesktopNotificationCenter::onClosed(std::uint32_t serverId) {
  const auto it = identifiersByShownId_.find(serverId);
  if (it == identifiersByShownId_.end()) return;
  shownIds_.erase(it->second);
  identifiersByShownId_.erase(it);
}

}  // namespace noeda
