#include "platform/gnome/mutter_idle_time.h"

#include <QDBusMessage>
#include <QString>
#include <utility>

#include "runtime/log.h"

namespace noeda {
namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString kPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString kInterface = QStringLiteral("org.gnome.Mutter.IdleMonitor");
// The monitor answers from the compositor's main loop at once; a caller on
// the main thread never waits long for a stuck one.
constexpr int kTimeoutMilliseconds = 500;

}  // namespace

MutterIdleTime::MutterIdleTime(QDBusConnection sessionBus) : connection_(std::move(sessionBus)) {}

double MutterIdleTime::seconds() {
  if (!connection_.isConnected()) return 0;
  const QDBusMessage reply = connection_.call(
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetIdletime")),
      QDBus::Block, kTimeoutMilliseconds);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1 ||
      reply.arguments().front().typeId() != QMetaType::ULongLong) {
    debugLog("idle: Mutter's idle monitor did not answer: " + reply.errorMessage().toStdString());
    return 0;
  }
  return static_cast<double>(reply.arguments().front().toULongLong()) / 1000.0;
}

}  // namespace noeda
