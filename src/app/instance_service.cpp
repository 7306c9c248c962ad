#include "app/instance_service.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <utility>

#include "runtime/log.h"

namespace noeda {
namespace {

constexpr int kCallTimeoutMs = 5000;

// The bus tells who is behind a connection; on a bus shared between users
// a name or caller of another user is not one of our copies.
bool ownedByThisUser(const QDBusConnection& connection, const QString& name) {
  QDBusConnectionInterface* bus = connection.interface();
  if (bus == nullptr) return false;
  const QDBusReply<uint> uid = bus->serviceUid(name);
  return uid.isValid() && uid.value() == ::geteuid();
}

}  // namespace

InstanceService::InstanceService(std::function<void()> toggle, QDBusConnection connection)
    : toggle_(std::move(toggle)), connection_(std::move(connection)) {
  if (!connection_.isConnected()) {
    debugLog("instance service: no session bus");
    return;
  }
  if (!connection_.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots)) {
    debugLog("instance service: object path taken");
    return;
  }
  ownsName_ = connection_.registerService(serviceName);
  if (!ownsName_) debugLog("instance service: the bus name is taken");
}

InstanceService::~InstanceService() {
  if (!connection_.isConnected()) return;
  if (ownsName_) connection_.unregisterService(serviceName);
  connection_.unregisterObject(objectPath);
}

void InstanceService::TogglePopover() {
  if (!ownedByThisUser(connection(), message().service())) {
    sendErrorReply(QDBusError::AccessDenied, "not a process of this user");
    return;
  }
  if (toggle_) toggle_();
}

bool askRunningCopyToTogglePopover(QDBusConnection connection) {
  if (!connection.isConnected() || !ownedByThisUser(connection, InstanceService::serviceName)) {
    return false;
  }
  const QDBusMessage call =
      QDBusMessage::createMethodCall(InstanceService::serviceName, InstanceService::objectPath,
                                     InstanceService::interfaceName, "TogglePopover");
  const QDBusMessage reply = connection.call(call, QDBus::Block, kCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    debugLog("instance service: " + reply.errorMessage().toStdString());
    return false;
  }
  return true;
}

}  // namespace noeda
