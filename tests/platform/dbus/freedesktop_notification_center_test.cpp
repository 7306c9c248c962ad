#include "platform/dbus/freedesktop_notification_center.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "alerts/notification_manager.h"
#include "desktop_session.h"
#include "model/app_preferences.h"
#include "model/in_memory_defaults_store.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "runtime/calendar.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
namespace P = AppPreferences;
using test::DesktopSession;
using test::ShownNotification;

// The program's scheduler with its wall clock set to another moment, so a
// digest due at a whole minute is due a moment from now.
class ShiftedClockScheduler final : public Scheduler {
 public:
  ShiftedClockScheduler(Scheduler& inner, Seconds offset) : inner_(inner), offset_(offset) {}
  TimePoint now() const override {
    return inner_.now() + std::chrono::duration_cast<Clock::duration>(offset_);
  }
  void post(Task task) override { inner_.post(std::move(task)); }
  TaskHandle schedule(Seconds delay, Task task) override {
    return inner_.schedule(delay, std::move(task));
  }
  TaskHandle scheduleRepeating(Seconds interval, Task task) override {
    return inner_.scheduleRepeating(interval, std::move(task));
  }
  void dispatch(QueuePriority priority, Task task) override {
    inner_.dispatch(priority, std::move(task));
  }
  std::unique_ptr<SerialQueue> makeSerialQueue(std::string label, QueuePriority priority) override {
    return inner_.makeSerialQueue(std::move(label), priority);
  }
  void quit() override { inner_.quit(); }

 private:
  Scheduler& inner_;
  const Seconds offset_;
};

class FreedesktopNotificationCenterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "noeda_dbus_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
  }

  void SetUp() override {
    if (const auto missing = DesktopSession::missingProgram()) {
      GTEST_SKIP() << "needs " << *missing
                   << " (Debian packages dbus, dbus-bin, xvfb, xauth and dunst)";
    }
    session = std::make_unique<DesktopSession>();
    ASSERT_TRUE(session->ready()) << "private session bus or Xvfb did not start";
    connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
        QString::fromStdString(session->busAddress()), QStringLiteral("noeda-test")));
    ASSERT_TRUE(connection->isConnected());
    qtScheduler = std::make_unique<QtScheduler>();
    // 12:29:58 today in New York: the 12:30 digest is two seconds away.
    const TimePoint real = qtScheduler->now();
    const TimePoint shifted = *calendar.settingTime(12, 29, 58, real);
    scheduler = std::make_unique<ShiftedClockScheduler>(
        *qtScheduler, std::chrono::duration_cast<Seconds>(shifted - real));
  }

  void TearDown() override {
    manager.reset();
    center.reset();
    scheduler.reset();
    qtScheduler.reset();
    connection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("noeda-test"));
    session.reset();
  }

  void makeCenter(DefaultsStore& store) {
    manager.reset();
    center =
        std::make_unique<FreedesktopNotificationCenter>(*scheduler, calendar, store, *connection);
    manager = std::make_unique<NotificationManager>(*center, store, *scheduler, calendar);
  }

  template <typename Predicate>
  bool spinUntil(Predicate done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }
  void spinFor(std::chrono::milliseconds time) {
    spinUntil([] { return false; }, time);
  }

  std::optional<bool> authorize() {
    std::optional<bool> answer;
    center->requestAuthorization([&](bool granted) { answer = granted; });
    spinUntil([&] { return answer.has_value(); }, 30s);
    return answer;
  }

  static void enableDigest(DefaultsStore& store) {
    store.setBool(true, P::proEndOfDayEnabled);
    store.setDouble(45000.0, P::proEndOfDayTime);  // 12:30
  }

  Calendar calendar{"America/New_York", "en_US"};
  std::unique_ptr<DesktopSession> session;
  std::unique_ptr<QDBusConnection> connection;
  std::unique_ptr<QtScheduler> qtScheduler;
  std::unique_ptr<ShiftedClockScheduler> scheduler;
  InMemoryDefaultsStore defaults;
  std::unique_ptr<FreedesktopNotificationCenter> center;
  std::unique_ptr<NotificationManager> manager;
};

TEST_F(FreedesktopNotificationCenterTest, AuthorizedOnlyWhileAServerAnswers) {
  makeCenter(defaults);
  EXPECT_EQ(authorize(), false);
  ASSERT_TRUE(session->startNotificationServer());
  EXPECT_EQ(authorize(), true);

  // The manager hands the answer to the main thread.
  std::optional<bool> answer;
  manager->requestPermission([&](bool granted) { answer = granted; });
  ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }, 30s));
  EXPECT_EQ(answer, true);
}

TEST_F(FreedesktopNotificationCenterTest, ThresholdAlertArrivesWithItsTextsAndSound) {
  ASSERT_TRUE(session->startMonitor());
  ASSERT_TRUE(session->startNotificationServer());
  makeCenter(defaults);
  defaults.setBool(true, P::proAlertEnabled);

  // The day store calls from the main thread, but any thread may.
  std::thread([&] { manager->checkThreshold(20000); }).join();
  ASSERT_TRUE(spinUntil([&] { return session->shown().size() == 1; }, 10s));
  const ShownNotification alert = session->shown()[0];
  EXPECT_EQ(alert.summary, "Cognitive load at 80%");
  EXPECT_EQ(alert.body,
            "You've used 20.0k tokens today. Consider a short break before pushing further.");

  ASSERT_TRUE(spinUntil(
      [&] { return session->monitorOutput().find("int32 -1") != std::string::npos; }, 5s));
  const std::string call = session->monitorOutput();
  EXPECT_NE(call.find("string \"Noeda\"\n   uint32 0\n"), std::string::npos) << call;
  EXPECT_NE(call.find("string \"sound-name\"\n         variant             string "
                      "\"message-new-instant\""),
            std::string::npos)
      << call;
}

TEST_F(FreedesktopNotificationCenterTest, SameIdentifierReplacesUntilTheUserClosesIt) {
  ASSERT_TRUE(session->startNotificationServer());
  makeCenter(defaults);
  const auto request = [](std::string title) {
    NotificationRequest out;
    out.identifier = "threshold";
    out.title = std::move(title);
    return out;
  };
  center->add(request("One"));
  center->add(request("Two"));  // sent once the first one's id is known
  NotificationRequest other = request("Other");
  other.identifier = "high-temp-1";
  center->add(other);
  ASSERT_TRUE(spinUntil([&] { return session->shown().size() == 3; }, 10s));
  auto shown = session->shown();
  std::map<std::string, unsigned> ids;
  for (const auto& notification : shown) ids[notification.summary] = notification.id;
  EXPECT_EQ(ids["Two"], ids["One"]);
  EXPECT_NE(ids["Other"], ids["One"]);

  // Closed by the user: the next one is a new notification.
  QDBusMessage close = QDBusMessage::createMethodCall(
      "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "CloseNotification");
  close << static_cast<uint>(ids["One"]);
  ASSERT_EQ(connection->call(close).type(), QDBusMessage::ReplyMessage);
  spinFor(300ms);  // the NotificationClosed signal
  center->add(request("Three"));
  ASSERT_TRUE(spinUntil([&] { return session->shown().size() == 4; }, 10s));
  EXPECT_EQ(session->shown()[3].summary, "Three");
  EXPECT_NE(session->shown()[3].id, ids["One"]);
}

TEST_F(FreedesktopNotificationCenterTest, DigestArrivesOnceAtItsTimeWithTheLatestTotal) {
  ASSERT_TRUE(session->startNotificationServer());
  makeCenter(defaults);
  enableDigest(defaults);
  const auto start = std::chrono::steady_clock::now();
  // The history refresh reschedules from a worker thread.
  std::thread([&] {
    manager->scheduleEndOfDayDigest(5000);
    manager->scheduleEndOfDayDigest(20000);
  }).join();
  EXPECT_TRUE(defaults.hasKey(FreedesktopNotificationCenter::pendingKey));

  ASSERT_TRUE(spinUntil([&] { return !session->shown().empty(); }, 15s));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 1500ms);
  spinFor(3s);
  const auto shown = session->shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].summary, "Today: 20.0k tokens");
  EXPECT_EQ(shown[0].body, "Heavy day — you pushed your context window hard today.");
  EXPECT_FALSE(defaults.hasKey(FreedesktopNotificationCenter::pendingKey));
}

TEST_F(FreedesktopNotificationCenterTest, CancelledDigestIsNeverShown) {
  ASSERT_TRUE(session->startNotificationServer());
  makeCenter(defaults);
  enableDigest(defaults);
  manager->scheduleEndOfDayDigest(5000);
  defaults.setBool(false, P::proEndOfDayEnabled);
  manager->scheduleEndOfDayDigest(5000);
  spinFor(4s);
  EXPECT_TRUE(session->shown().empty());
  EXPECT_FALSE(defaults.hasKey(FreedesktopNotificationCenter::pendingKey));
}

TEST_F(FreedesktopNotificationCenterTest, PendingDigestIsDeliveredAfterARestart) {
  ASSERT_TRUE(session->startNotificationServer());
  const test::TemporaryFolder folder;
  {
    SqliteDefaultsStore store(folder.path() / "defaults.sqlite3");
    ASSERT_TRUE(store.isPersistent());
    enableDigest(store);
    makeCenter(store);
    manager->scheduleEndOfDayDigest(12345);
    manager.reset();
    center.reset();  // the program quits before 12:30
  }
  spinFor(3s);
  EXPECT_TRUE(session->shown().empty());
  {
    SqliteDefaultsStore store(folder.path() / "defaults.sqlite3");
    makeCenter(store);  // started again after 12:30
    // A generous ceiling: a loaded machine with the sanitizers is slow, and it
    // returns as soon as the notification shows.
    ASSERT_TRUE(spinUntil([&] { return !session->shown().empty(); }, 15s));
    spinFor(1s);
    ASSERT_EQ(session->shown().size(), 1u);
    EXPECT_EQ(session->shown()[0].summary, "Today: 12.3k tokens");
    manager.reset();
    center.reset();
  }
  {
    SqliteDefaultsStore store(folder.path() / "defaults.sqlite3");
    makeCenter(store);  // and once more: nothing is left to deliver
    spinFor(1s);
    EXPECT_EQ(session->shown().size(), 1u);
    manager.reset();
    center.reset();
  }
}

}  // namespace
}  // namespace noeda
