#include "app/status_follower.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <utility>

#include "app/noeda_service.h"
#include "app/running_noeda.h"
#include "app/status_properties.h"

namespace noeda {

StatusFollower::StatusFollower(QDBusConnection connection, Report report, Fallback fallback)
    : connection_(std::move(connection)),
      report_(std::move(report)),
      fallback_(std::move(fallback)),
      watcher_(NoedaService::serviceName, connection_,
               QDBusServiceWatcher::WatchForUnregistration) {}

bool StatusFollower::start() {
  // Listening before asking: a change or an exit in between is not missed.
  connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, &StatusFollower::ownerGone);
  connection_.connect(NoedaService::serviceName, NoedaService::objectPath,
                      "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                      SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
  if (!noedaIsRunning(connection_)) return false;
  readAll();
  return true;
}

void StatusFollower::readAll() {
  // Asked without blocking, so the answer and the signals are taken in the
  // order the bus delivered them: a change announced before the answer is
  // older than it.
  auto* call =
      new QDBusPendingCallWatcher(connection_.asyncCall(statusPropertiesRequest(), 2000), this);
  connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    if (ended_) return;
    if (auto properties = statusPropertiesFromReply(done->reply())) {
      for (auto it = properties->cbegin(); it != properties->cend(); ++it) {
        properties_.insert(it.key(), it.value());
      }
      answered_ = true;
    }
    read_ = true;
    report_(current());
  });
}

void StatusFollower::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                       const QStringList& invalidated) {
  if (ended_ || interface != NoedaService::interfaceName) return;
  for (auto it = changed.cbegin(); it != changed.cend(); ++it)
    properties_.insert(it.key(), it.value());
  if (!read_) return;  // the first answer, newer, is on its way
  answered_ = true;
  if (!invalidated.isEmpty()) {
    readAll();
    return;
  }
  report_(current());
}

void StatusFollower::ownerGone() {
  if (ended_) return;
  ended_ = true;
  report_(withTrackingOff(current()));
  Q_EMIT finished();
}

StatusSnapshot StatusFollower::current() const {
  return answered_ ? statusFromProperties(properties_) : fallback_();
}

}  // namespace noeda
