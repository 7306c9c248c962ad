#include "platform/gnome/shell_pasteboard.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <optional>

#include "runtime/log.h"

namespace noeda {
namespace {

const QString kShell = QStringLiteral("org.gnome.Shell");
const QString kPath = QStringLiteral("/com/noeda/ShellWindows");
const QString kInterface = QStringLiteral("com.noeda.ShellWindows1");
const QString kMethod = QStringLiteral("SetClipboardText");
constexpr int kProbeTimeoutMs = 500;

// The unique name of org.gnome.Shell's owner when it runs as this user: the
// name is anyone's to take while no shell runs, and the clipboard's text is
// the user's.
std::optional<QString> shellOwner(QDBusConnection& connection) {
  if (!connection.isConnected()) return std::nullopt;
  const auto owner = connection.interface()->serviceOwner(kShell);
  if (!owner.isValid()) return std::nullopt;
  const auto uid = connection.interface()->serviceUid(owner.value());
  if (!uid.isValid() || uid.value() != static_cast<uint>(getuid())) {
    debugLog("clipboard: org.gnome.Shell's owner is not this user's process");
    return std::nullopt;
  }
  return owner.value();
}

}  // namespace

ShellPasteboard::ShellPasteboard(QDBusConnection sessionBus, std::unique_ptr<Pasteboard> fallback)
    : connection_(std::move(sessionBus)), fallback_(std::move(fallback)) {}

ShellPasteboard::~ShellPasteboard() = default;

bool ShellPasteboard::offeredBy(QDBusConnection sessionBus) {
  const auto owner = shellOwner(sessionBus);
  if (!owner) return false;
  const QDBusMessage reply =
      sessionBus.call(QDBusMessage::createMethodCall(
                          *owner, kPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                          QStringLiteral("Introspect")),
                      QDBus::Block, kProbeTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  const QString xml = reply.arguments().constFirst().toString();
  return xml.contains(QStringLiteral("name=\"") + kInterface + QLatin1Char('"')) &&
         xml.contains(QStringLiteral("name=\"") + kMethod + QLatin1Char('"'));
}

void ShellPasteboard::setString(const std::string& text) {
  const uint64_t copy = ++copies_;
  const auto owner = shellOwner(connection_);
  if (!owner) {
    fallBack(text, copy, "no shell of this user on the session bus");
    return;
  }
  QDBusMessage request = QDBusMessage::createMethodCall(*owner, kPath, kInterface, kMethod);
  request.setArguments({QString::fromUtf8(text.data(), qsizetype(text.size()))});
  auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(request), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, text, copy](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusMessage reply = call->reply();
            if (reply.type() == QDBusMessage::ErrorMessage) {
              fallBack(text, copy,
                       "the shell did not set it: " + reply.errorMessage().toStdString());
            }
          });
}

void ShellPasteboard::fallBack(const std::string& text, uint64_t copy, const std::string& why) {
  // A later copy has been handed on already; this one must not replace it.
  if (copy != copies_) return;
  if (!fallback_) {
    debugLog("clipboard: " + why + "; the text is dropped");
    return;
  }
  debugLog("clipboard: " + why + "; set another way");
  fallback_->setString(text);
}

}  // namespace noeda
