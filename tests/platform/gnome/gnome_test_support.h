// What the GNOME adapters' tests share: the bus's messages handled while a
// test waits, and input sent the way a remote-desktop client sends it.
#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QString>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace noeda::test {

// Processes the bus's messages until `done` holds or the time is up.
inline bool processEventsUntil(const std::function<bool()>& done,
                               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Mutter's own way in for input on a headless monitor. The session lasts
// as long as this object and its connection.
class RemoteDesktopInput {
 public:
  explicit RemoteDesktopInput(const std::string& address)
      : connection_(QDBusConnection::connectToBus(QString::fromStdString(address), kName)) {
    const QDBusMessage created = connection_.call(
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                       kService, QStringLiteral("CreateSession")));
    if (created.type() != QDBusMessage::ReplyMessage) {
      error_ = created.errorMessage().toStdString();
      return;
    }
    session_ = created.arguments().value(0).value<QDBusObjectPath>().path();
    const QDBusMessage started = call(QStringLiteral("Start"));
    if (started.type() != QDBusMessage::ReplyMessage) error_ = started.errorMessage().toStdString();
  }
  ~RemoteDesktopInput() {
    if (!session_.isEmpty()) call(QStringLiteral("Stop"));
    QDBusConnection::disconnectFromBus(kName);
  }
  RemoteDesktopInput(const RemoteDesktopInput&) = delete;
  RemoteDesktopInput& operator=(const RemoteDesktopInput&) = delete;

  // Why the session did not start, if it did not.
  const std::optional<std::string>& error() const { return error_; }

  bool movePointer() {
    return sent(call(QStringLiteral("NotifyPointerMotionRelative"), {5.0, 3.0}));
  }

  // A Shift pressed and let go, which types nothing; the headless seat has a
  // keyboard from the first key on.
  bool tapShift() {
    constexpr uint shift = 0xffe1;
    return sent(call(QStringLiteral("NotifyKeyboardKeysym"), {shift, true})) &&
           sent(call(QStringLiteral("NotifyKeyboardKeysym"), {shift, false}));
  }

 private:
  static inline const QString kService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
  static inline const QString kName = QStringLiteral("noeda_remote_desktop_input");

  static bool sent(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

  QDBusMessage call(const QString& member, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, session_, QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), member);
    message.setArguments(arguments);
    return connection_.call(message);
  }

  QDBusConnection connection_;
  QString session_;
  std::optional<std::string> error_;
};

}  // namespace noeda::test
