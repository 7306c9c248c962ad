#include "app/noeda_service.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>
#include <utility>

#include "app/app_delegate.h"
#include "app/noeda_interface_adaptor.h"
#include "app/status_menu.h"
#include "runtime/log.h"
#include "store/day_store.h"
#include "tracking/activity_monitor.h"
#include "tracking/repository_activity_monitor.h"
#include "tracking/session_context_engine.h"

namespace noeda {
namespace {

constexpr int kCallTimeoutMs = 5000;
constexpr Seconds kAnnounceInterval{1.0};

// The bus tells who is behind a connection; on a bus shared between users
// a name or caller of another user is not one of our copies.
bool ownedByThisUser(const QDBusConnection& connection, const QString& name) {
  QDBusConnectionInterface* bus = connection.interface();
  if (bus == nullptr) return false;
  const QDBusReply<uint> uid = bus->serviceUid(name);
  return uid.isValid() && uid.value() == ::geteuid();
}

QString text(const std::string& value) { return QString::fromStdString(value); }

// The properties whose values differ between the two readings, by their
// names on the bus.
QVariantMap changedProperties(const ProgramStatus& before, const ProgramStatus& now) {
  QVariantMap changed;
  const auto put = [&changed](const char* name, bool differs, QVariant value) {
    if (differs) changed.insert(QString::fromLatin1(name), std::move(value));
  };
  put("TotalWeighted", before.totalWeighted != now.totalWeighted,
      QVariant::fromValue(static_cast<qlonglong>(now.totalWeighted)));
  put("Text", before.text != now.text, text(now.text));
  put("ToolTip", before.toolTip != now.toolTip, text(now.toolTip));
  put("Level", before.level != now.level, text(now.level));
  put("Saturation", before.saturation != now.saturation, now.saturation);
  put("Temperature", before.temperature != now.temperature, now.temperature);
  put("CurrentActivity", before.currentActivity != now.currentActivity, text(now.currentActivity));
  put("ActivityType", before.activityType != now.activityType, text(now.activityType));
  put("WorkMode", before.workMode != now.workMode, text(now.workMode));
  put("ActiveProject", before.activeProject != now.activeProject, text(now.activeProject));
  return changed;
}

}  // namespace

NoedaService::NoedaService(AppDelegate& delegate, QDBusConnection connection)
    : delegate_(delegate),
      connection_(std::move(connection)),
      announced_(readProgramStatus(delegate)),
      batcher_(delegate.scheduler(), kAnnounceInterval, [this] { announceChanges(); }) {
  new NoedaInterfaceAdaptor(this);
  watchChanges();
  if (!connection_.isConnected()) {
    debugLog("bus service: no session bus");
    return;
  }
  if (!connection_.registerObject(objectPath, this, QDBusConnection::ExportAdaptors)) {
    debugLog("bus service: object path taken");
    return;
  }
  ownsName_ = connection_.registerService(serviceName);
  if (!ownsName_) debugLog("bus service: the bus name is taken");
}

NoedaService::~NoedaService() {
  subscriptions_.clear();
  if (!connection_.isConnected()) return;
  if (ownsName_) connection_.unregisterService(serviceName);
  connection_.unregisterObject(objectPath);
}

ProgramStatus NoedaService::status() const { return readProgramStatus(delegate_); }

void NoedaService::watchChanges() {
  const auto changed = [this](const auto&) { batcher_.changed(); };
  const DayStore& store = delegate_.store();
  subscriptions_.push_back(store.totalWeighted.subscribe(changed));
  subscriptions_.push_back(store.tokensByType.subscribe(changed));
  if (const ActivityMonitor* monitor = delegate_.activityMonitor()) {
    subscriptions_.push_back(monitor->currentApp.subscribe(changed));
    subscriptions_.push_back(monitor->currentType.subscribe(changed));
    subscriptions_.push_back(monitor->currentRate.subscribe(changed));
  }
  if (const SessionContextEngine* context = delegate_.contextEngine()) {
    subscriptions_.push_back(context->mode.subscribe(changed));
  }
  if (const RepositoryActivityMonitor* repositories = delegate_.repositoryMonitor()) {
    subscriptions_.push_back(repositories->activeProject.subscribe(changed));
  }
  // The daily baseline behind the saturation is a setting.
  connect(&delegate_, &AppDelegate::settingsChanged, this, [this] { batcher_.changed(); });
}

void NoedaService::announceChanges() {
  ProgramStatus now = status();
  const QVariantMap changed = changedProperties(announced_, now);
  announced_ = std::move(now);
  if (changed.isEmpty() || !connection_.isConnected()) return;
  QDBusMessage signal =
      QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"));
  signal << QString::fromLatin1(interfaceName) << changed << QStringList();
  if (!connection_.send(signal)) debugLog("bus service: PropertiesChanged not sent");
}

bool NoedaService::callerIsThisUser() {
  if (ownedByThisUser(connection(), message().service())) return true;
  sendErrorReply(QDBusError::AccessDenied, "not a process of this user");
  return false;
}

void NoedaService::toggleDashboard() {
  if (callerIsThisUser()) delegate_.togglePopover();
}

void NoedaService::showPreferences() {
  if (callerIsThisUser()) delegate_.showPreferences();
}

void NoedaService::quit() {
  // As the menu's Quit: the counted time is handed over on the way out.
  if (callerIsThisUser()) delegate_.handleMenuEntry(std::string(StatusMenuID::quit));
}

bool askRunningCopyToToggleDashboard(QDBusConnection connection) {
  if (!connection.isConnected() || !ownedByThisUser(connection, NoedaService::serviceName)) {
    return false;
  }
  const QDBusMessage call =
      QDBusMessage::createMethodCall(NoedaService::serviceName, NoedaService::objectPath,
                                     NoedaService::interfaceName, "ToggleDashboard");
  const QDBusMessage reply = connection.call(call, QDBus::Block, kCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    debugLog("bus service: " + reply.errorMessage().toStdString());
    return false;
  }
  return true;
}

}  // namespace noeda
