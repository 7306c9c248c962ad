#include "platform/dbus/logind_sleep_watcher.h"

#include <QDBusError>
#include <QString>
#include <utility>

#include "runtime/log.h"

namespace noeda {
namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

}  // namespace

LogindSleepWatcher::LogindSleepWatcher(QDBusConnection systemBus, std::function<void()> onWake)
    : connection_(std::move(systemBus)), onWake_(std::move(onWake)) {
  if (!connection_.isConnected()) {
    debugLog("wake: no system bus, so no wake is seen: " +
             connection_.lastError().message().toStdString());
    return;
  }
  // Naming the service makes both the bus and QtDBus pass on the signal
  // only from the name's current owner, following a change of owner.
  if (!connection_.connect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this,
                           SLOT(prepareForSleep(bool)))) {
    debugLog("wake: cannot watch PrepareForSleep: " +
             connection_.lastError().message().toStdString());
  }
}

void LogindSleepWatcher::prepareForSleep(bool goingToSleep) {
  if (!goingToSleep) onWake_();
}

}  // namespace noeda
