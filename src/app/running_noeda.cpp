#include "app/running_noeda.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include "app/noeda_service.h"
#include "app/status_properties.h"
#include "runtime/log.h"

namespace noeda {
namespace {

// A running program answers at once; a stuck one must not hang a status bar.
constexpr int kCallTimeoutMs = 2000;

}  // namespace

bool noedaIsRunning(const QDBusConnection& connection) {
  if (!connection.isConnected()) return false;
  QDBusConnectionInterface* bus = connection.interface();
  if (bus == nullptr) return false;
  const QDBusReply<uint> uid = bus->serviceUid(NoedaService::serviceName);
  return uid.isValid() && uid.value() == ::geteuid();
}

QDBusMessage statusPropertiesRequest() {
  QDBusMessage call =
      QDBusMessage::createMethodCall(NoedaService::serviceName, NoedaService::objectPath,
                                     "org.freedesktop.DBus.Properties", "GetAll");
  call << QString(NoedaService::interfaceName);
  call.setAutoStartService(false);
  return call;
}

std::optional<QVariantMap> statusPropertiesFromReply(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    debugLog("status: no properties: " + reply.errorMessage().toStdString());
    return std::nullopt;
  }
  const QVariant first = reply.arguments().constFirst();
  if (first.canConvert<QDBusArgument>()) return qdbus_cast<QVariantMap>(first);
  return first.toMap();
}

std::optional<QVariantMap> readStatusProperties(const QDBusConnection& connection) {
  if (!connection.isConnected()) return std::nullopt;
  return statusPropertiesFromReply(
      connection.call(statusPropertiesRequest(), QDBus::Block, kCallTimeoutMs));
}

}  // namespace noeda
