#include "status_item_bus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <cstdlib>

namespace noeda::test {

namespace {

// Ends the application after the last test, so that what Qt holds goes with it.
class ApplicationEnvironment final : public ::testing::Environment {
 public:
  explicit ApplicationEnvironment(QApplication* application) : application_(application) {}
  void TearDown() override { delete application_; }

 private:
  QApplication* application_;
};

}  // namespace

void ensureTestApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "noeda_status_item_tests";
  static char* argv[] = {name, nullptr};
  ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment(new QApplication(argc, argv)));
}

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeout.count()) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

QDBusMessage callAndWait(const QDBusConnection& client, const QDBusMessage& call) {
  QDBusPendingCall pending = client.asyncCall(call, 10000);
  spinUntil([&] { return pending.isFinished(); }, std::chrono::seconds(11));
  return pending.reply();
}

QVariant readProperty(const QDBusConnection& client, const QString& service, const QString& path,
                      const QString& interface, const QString& name) {
  auto call = QDBusMessage::createMethodCall(
      service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  call << interface << name;
  const QDBusMessage reply = callAndWait(client, call);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().first().value<QDBusVariant>().variant();
}

}  // namespace noeda::test
