#include "platform/dbus/logind_sleep_watcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <chrono>
#include <memory>
#include <string>

#include "core_application.h"
#include "desktop_session.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::DesktopSession;

const QString kLogind = QStringLiteral("org.freedesktop.login1");

// Another client on the private bus, with a connection of its own: the
// stand-in for logind while it owns logind's name, an impostor when not.
class BusClient {
 public:
  BusClient(const std::string& address, const char* name)
      : name_(QString::fromLatin1(name)),
        connection_(QDBusConnection::connectToBus(QString::fromStdString(address), name_)) {}
  ~BusClient() { QDBusConnection::disconnectFromBus(name_); }

  bool connected() const { return connection_.isConnected(); }
  bool claimLogindName() { return connection_.registerService(kLogind); }
  bool releaseLogindName() { return connection_.unregisterService(kLogind); }

  // Returns once the bus has routed the signal: the blocking call after it
  // is answered only when the bus has read everything sent before.
  void sendPrepareForSleep(bool goingToSleep) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"));
    signal << goingToSleep;
    ASSERT_TRUE(connection_.send(signal));
    connection_.interface()->serviceOwner(kLogind);
  }

 private:
  QString name_;
  QDBusConnection connection_;
};

class LogindSleepWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bus fixture starts a display and checks for a notification
    // server too; a machine without them has no bus for this either.
    if (const auto missing = DesktopSession::missingProgram()) {
      GTEST_SKIP() << "the private bus fixture needs " << *missing;
    }
    test::ensureCoreApplication();
    session_ = std::make_unique<DesktopSession>();
    ASSERT_TRUE(session_->ready()) << "the private bus did not start";
    logind_ = std::make_unique<BusClient>(session_->busAddress(), "noeda-logind");
    other_ = std::make_unique<BusClient>(session_->busAddress(), "noeda-other");
    ASSERT_TRUE(logind_->connected() && other_->connected());
  }

  void TearDown() override {
    watcher_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("noeda-watcher"));
    other_.reset();
    logind_.reset();
    session_.reset();
  }

  void startWatching() {
    watcher_ = std::make_unique<LogindSleepWatcher>(
        QDBusConnection::connectToBus(QString::fromStdString(session_->busAddress()),
                                      QStringLiteral("noeda-watcher")),
        [this] { ++wakes_; });
  }

  // Signals from one sender arrive in order, so once a later one is handled
  // every earlier one has been too.
  bool waitForWakes(int count) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (wakes_ < count && std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return wakes_ >= count;
  }

  std::unique_ptr<DesktopSession> session_;
  std::unique_ptr<BusClient> logind_;
  std::unique_ptr<BusClient> other_;
  std::unique_ptr<LogindSleepWatcher> watcher_;
  int wakes_ = 0;
};

TEST_F(LogindSleepWatcherTest, WakesWhenSleepEndsNotWhenItBegins) {
  ASSERT_TRUE(logind_->claimLogindName());
  startWatching();
  logind_->sendPrepareForSleep(true);
  logind_->sendPrepareForSleep(false);
  ASSERT_TRUE(waitForWakes(1));
  logind_->sendPrepareForSleep(true);
  logind_->sendPrepareForSleep(false);
  ASSERT_TRUE(waitForWakes(2));
  EXPECT_EQ(wakes_, 2);
}

TEST_F(LogindSleepWatcherTest, IgnoresTheSignalFromAClientThatDoesNotOwnTheName) {
  ASSERT_TRUE(logind_->claimLogindName());
  startWatching();
  other_->sendPrepareForSleep(false);
  logind_->sendPrepareForSleep(false);
  ASSERT_TRUE(waitForWakes(1));
  EXPECT_EQ(wakes_, 1);
}

TEST_F(LogindSleepWatcherTest, FollowsTheNameToItsCurrentOwner) {
  startWatching();  // before anyone owns the name, as early in a boot
  ASSERT_TRUE(logind_->claimLogindName());
  logind_->sendPrepareForSleep(false);
  ASSERT_TRUE(waitForWakes(1));

  ASSERT_TRUE(logind_->releaseLogindName());
  ASSERT_TRUE(other_->claimLogindName());
  logind_->sendPrepareForSleep(false);  // no longer the owner
  other_->sendPrepareForSleep(false);
  ASSERT_TRUE(waitForWakes(2));
  EXPECT_EQ(wakes_, 2);
}

}  // namespace
}  // namespace noeda
