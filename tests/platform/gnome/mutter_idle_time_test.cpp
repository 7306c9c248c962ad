#include "platform/gnome/mutter_idle_time.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <chrono>
#include <optional>
#include <thread>

#include "../dbus/core_application.h"
#include "gnome_session.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::GnomeSession;

const QString kRemoteDesktop = QStringLiteral("org.gnome.Mutter.RemoteDesktop");

// Input as a remote-desktop client sends it: Mutter's own way in for input
// on a headless monitor. The session lasts as long as the connection that
// made it.
class InjectedInput {
 public:
  explicit InjectedInput(const std::string& address)
      : connection_(QDBusConnection::connectToBus(QString::fromStdString(address),
                                                  QStringLiteral("noeda_injected_input"))) {
    const QDBusMessage created = connection_.call(QDBusMessage::createMethodCall(
        kRemoteDesktop, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), kRemoteDesktop,
        QStringLiteral("CreateSession")));
    if (created.type() != QDBusMessage::ReplyMessage) {
      error_ = created.errorMessage().toStdString();
      return;
    }
    session_ = created.arguments().value(0).value<QDBusObjectPath>().path();
    const QDBusMessage started = call(QStringLiteral("Start"), {});
    if (started.type() != QDBusMessage::ReplyMessage) error_ = started.errorMessage().toStdString();
  }
  ~InjectedInput() {
    if (!session_.isEmpty()) call(QStringLiteral("Stop"), {});
    QDBusConnection::disconnectFromBus(QStringLiteral("noeda_injected_input"));
  }

  const std::optional<std::string>& error() const { return error_; }

  bool movePointer() {
    return call(QStringLiteral("NotifyPointerMotionRelative"), {5.0, 3.0}).type() ==
           QDBusMessage::ReplyMessage;
  }

 private:
  QDBusMessage call(const QString& member, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        kRemoteDesktop, session_, QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), member);
    message.setArguments(arguments);
    return connection_.call(message);
  }

  QDBusConnection connection_;
  QString session_;
  std::optional<std::string> error_;
};

TEST(MutterIdleTimeTest, CountsFromTheLastInputAndResetsOnInjectedInput) {
  if (const auto missing = GnomeSession::missingProgram(GnomeSession::Compositor::mutter)) {
    GTEST_SKIP() << "the GNOME session fixture needs " << *missing;
  }
  test::ensureCoreApplication();
  GnomeSession session({GnomeSession::Compositor::mutter, false});
  ASSERT_TRUE(session.ready()) << session.log();
  const QString name = QStringLiteral("noeda_idle_test");
  {
    MutterIdleTime idle(
        QDBusConnection::connectToBus(QString::fromStdString(session.busAddress()), name));
    const double first = idle.seconds();
    std::this_thread::sleep_for(1200ms);
    const double later = idle.seconds();
    // No input since the start: the count goes on with the clock.
    EXPECT_GE(later - first, 1.0) << first << " then " << later;

    InjectedInput input(session.busAddress());
    ASSERT_FALSE(input.error()) << *input.error() << "\n" << session.log();
    ASSERT_TRUE(input.movePointer());
    std::this_thread::sleep_for(100ms);
    EXPECT_LT(idle.seconds(), 0.5) << "before the motion: " << later;
  }
  QDBusConnection::disconnectFromBus(name);

  // Without a bus to ask, no answer counts as no idle time.
  MutterIdleTime unanswered(QDBusConnection(QStringLiteral("not connected")));
  EXPECT_EQ(unanswered.seconds(), 0.0);
}

}  // namespace
}  // namespace noeda
