#include "platform/gnome/mutter_idle_time.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "../dbus/core_application.h"
#include "gnome_session.h"
#include "gnome_test_support.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::GnomeSession;

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
  return test::processEventsUntil(done, timeout);
}

void pump(std::chrono::milliseconds duration) {
  waitUntil([] { return false; }, duration);
}

class MutterIdleTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = GnomeSession::missingProgram(GnomeSession::Compositor::mutter)) {
      GTEST_SKIP() << "the GNOME session fixture needs " << *missing;
    }
    test::ensureCoreApplication();
    session_.emplace(GnomeSession::Options{GnomeSession::Compositor::mutter, false});
    ASSERT_TRUE(session_->ready()) << session_->log();
  }

  void TearDown() override {
    idle_.reset();
    QDBusConnection::disconnectFromBus(kName);
  }

  MutterIdleTime& makeIdleTime(std::chrono::milliseconds resolution) {
    idle_.emplace(
        QDBusConnection::connectToBus(QString::fromStdString(session_->busAddress()), kName),
        resolution);
    return *idle_;
  }

  bool moveThePointer() {
    test::RemoteDesktopInput input(session_->busAddress());
    if (input.error()) {
      ADD_FAILURE() << *input.error() << "\n" << session_->log();
      return false;
    }
    return input.movePointer();
  }

  const QString kName = QStringLiteral("noeda_idle_test");
  std::optional<GnomeSession> session_;
  std::optional<MutterIdleTime> idle_;
};

TEST_F(MutterIdleTimeTest, GrowsPastTheResolutionWithoutInputAndResetsOnInput) {
  // Nobody touched the new session: the monitor's first answer tells how
  // long ago it started, more than the resolution.
  std::this_thread::sleep_for(1500ms);
  auto& idle = makeIdleTime(500ms);
  ASSERT_TRUE(waitUntil([&] { return idle.seconds() > 0; })) << session_->log();
  EXPECT_GE(idle.seconds(), 1.4);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(moveThePointer());
    ASSERT_TRUE(waitUntil([&] { return idle.seconds() == 0; }));
    // No more input: the monitor says so after the resolution, and the
    // count goes on with the clock.
    ASSERT_TRUE(waitUntil([&] { return idle.seconds() > 0; }));
    const double first = idle.seconds();
    EXPECT_GE(first, 0.5);
    pump(1s);
    EXPECT_GE(idle.seconds() - first, 0.9) << first;
  }
}

TEST_F(MutterIdleTimeTest, ReadsNoneWhileTheMonitorIsGoneAndFollowsTheNextOne) {
  auto& idle = makeIdleTime(500ms);
  ASSERT_TRUE(waitUntil([&] { return idle.seconds() > 0; }));

  session_->stopCompositor();
  ASSERT_TRUE(waitUntil([&] { return idle.seconds() == 0; }));
  pump(700ms);
  EXPECT_EQ(idle.seconds(), 0.0);

  ASSERT_TRUE(session_->startCompositor()) << session_->log();
  ASSERT_TRUE(waitUntil([&] { return idle.seconds() > 0; })) << session_->log();
  // The new monitor's watches are its own: input there reads as input.
  ASSERT_TRUE(moveThePointer());
  ASSERT_TRUE(waitUntil([&] { return idle.seconds() == 0; }));
  ASSERT_TRUE(waitUntil([&] { return idle.seconds() > 0; }));
}

TEST_F(MutterIdleTimeTest, HearsNoOtherClientThanTheMonitor) {
  auto& idle = makeIdleTime(2s);
  const QString impostorName = QStringLiteral("noeda_idle_impostor");
  QDBusConnection impostor =
      QDBusConnection::connectToBus(QString::fromStdString(session_->busAddress()), impostorName);
  const QString listener = QDBusConnection(kName).baseService();  // the idle time's own connection
  // The monitor numbers watches from 1 for all its clients, so these ids
  // include the idle time's own, sent to everyone and to it alone.
  const auto fireEveryWatch = [&] {
    for (uint id = 0; id < 100; ++id) {
      for (const bool targeted : {false, true}) {
        QDBusMessage fired =
            targeted
                ? QDBusMessage::createTargetedSignal(
                      listener, QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                      QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("WatchFired"))
                : QDBusMessage::createSignal(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                             QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                             QStringLiteral("WatchFired"));
        fired << id;
        ASSERT_TRUE(impostor.send(fired));
      }
    }
  };

  // Just after input a false idle notice would read 2 s at once.
  ASSERT_TRUE(moveThePointer());
  pump(200ms);
  fireEveryWatch();
  pump(500ms);
  EXPECT_EQ(idle.seconds(), 0.0);

  // Once idle, a false user-active notice would read 0.
  ASSERT_TRUE(waitUntil([&] { return idle.seconds() > 0; }));
  fireEveryWatch();
  pump(500ms);
  EXPECT_GE(idle.seconds(), 2.4);
  QDBusConnection::disconnectFromBus(impostorName);
}

TEST(MutterIdleTimeWithoutBusTest, ReadsNone) {
  test::ensureCoreApplication();
  // Without a bus to ask, no answer counts as no idle time.
  MutterIdleTime unanswered(QDBusConnection(QStringLiteral("not connected")));
  EXPECT_EQ(unanswered.seconds(), 0.0);
}

}  // namespace
}  // namespace noeda
