// The program's bus interface on the real delegate, called over a private
// session bus from a second connection, as a script would call it.
#include "app/noeda_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "alerts/update_site.h"
#include "app/app_delegate.h"
#include "app_delegate_test_env.h"
#include "model/app_preferences.h"
#include "model/format.h"
#include "platform/dbus/dbus_signal_recorder.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "store/day_store.h"
#include "support/child_process.h"
#include "support/scoped_environment.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;

using test::pumpFor;
using test::pumpUntil;

// A bus that lets other users connect at all, so the service itself must
// turn them away: a session bus lets in only the user who started it.
class SharedBus {
 public:
  SharedBus() {
    std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_exec);
    const std::string socket = (folder_.path() / "bus").string();
    folder_.write("bus.conf",
                  "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                  "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                  "<busconfig><type>session</type><listen>unix:path=" +
                      socket +
                      "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                      "<allow user=\"*\"/><allow send_destination=\"*\"/>"
                      "<allow receive_sender=\"*\"/><allow own=\"*\"/>"
                      "</policy></busconfig>\n");
    daemon_ = std::make_unique<test::ChildProcess>(std::vector<std::string>{
        "dbus-daemon", "--config-file=" + (folder_.path() / "bus.conf").string(), "--nofork",
        "--print-address"});
    if (!daemon_->firstLine(10s)) return;
    ::chmod(socket.c_str(), 0777);
    address_ = "unix:path=" + socket;
  }

  const std::string& address() const { return address_; }

 private:
  test::TemporaryFolder folder_ = test::TemporaryFolder::forPurpose("sharedbus");
  std::unique_ptr<test::ChildProcess> daemon_;
  std::string address_;
};

class NoedaServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    if (QCoreApplication::instance() == nullptr) GTEST_SKIP() << test::whyNoDesktop();
    test::useFreshFolders(environment_, folder_.path());
    SqliteDefaultsStore().setBool(true, AppPreferences::hasLaunchedBefore);
    delegate_ = std::make_unique<AppDelegate>([this](AppDelegate&) {
      ShellParts parts;
      parts.togglePopover = [this](std::optional<ScreenPoint>) { ++toggles_; };
      parts.showPreferences = [this] { ++preferences_; };
      return parts;
    });
    delegate_->applicationDidFinishLaunching();
  }

  void TearDown() override {
    service_.reset();
    delegate_.reset();
  }

  // A client's own connection, so calls really cross the bus.
  static QDBusConnection client(const std::string& address, const char* name) {
    return QDBusConnection::connectToBus(QString::fromStdString(address), QString(name));
  }

  static QDBusMessage call(QDBusConnection& connection, const QString& interface,
                           const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        NoedaService::serviceName, NoedaService::objectPath, interface, method);
    message.setArguments(arguments);
    // The service answers on this thread: wait by running its events.
    QDBusPendingCall pending = connection.asyncCall(message, 5000);
    pumpUntil([&] { return pending.isFinished(); }, 10s);
    return pending.reply();
  }

  static QDBusMessage method(QDBusConnection& connection, const char* name) {
    return call(connection, NoedaService::interfaceName, QString::fromLatin1(name));
  }

  static QVariant property(QDBusConnection& connection, const char* name) {
    const QDBusMessage reply =
        call(connection, "org.freedesktop.DBus.Properties", "Get",
             {QString::fromLatin1(NoedaService::interfaceName), QString::fromLatin1(name)});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
  }

  static std::string sessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address ? address : "";
  }

  test::TemporaryFolder folder_;
  test::ScopedEnvironment environment_;
  int toggles_ = 0;
  int preferences_ = 0;
  std::unique_ptr<AppDelegate> delegate_;
  std::unique_ptr<NoedaService> service_;
};

TEST_F(NoedaServiceTest, SessionsAddedWithinASecondAreToldInOneSignalWithTheFinalValues) {
  service_ = std::make_unique<NoedaService>(*delegate_);
  ASSERT_TRUE(service_->ownsName());
  QDBusConnection bus = client(sessionBus(), "burst-client");
  test::DBusSignalRecorder recorder;
  ASSERT_TRUE(bus.connect(NoedaService::serviceName, NoedaService::objectPath,
                          "org.freedesktop.DBus.Properties", "PropertiesChanged", &recorder,
                          SLOT(record(QDBusMessage))));
  // Whatever the trackers' start changed has been told by now.
  pumpFor(1500ms);
  recorder.clear();

  const auto now = std::chrono::system_clock::now();
  DayStore& store = delegate_->store();
  store.addSession(makeActivitySession("a", "A", TokenType::input, now - 60s, now, 100));
  pumpFor(300ms);
  store.addSession(makeActivitySession("b", "B", TokenType::output, now - 60s, now, 100));
  pumpFor(300ms);
  store.addSession(makeActivitySession("a", "A", TokenType::input, now - 60s, now, 300));
  ASSERT_TRUE(pumpUntil([&] { return !recorder.named("PropertiesChanged").isEmpty(); }));
  // Long enough for a second signal, would one come.
  pumpFor(1500ms);

  const QList<QDBusMessage> told = recorder.named("PropertiesChanged");
  ASSERT_EQ(told.size(), 1);
  const QList<QVariant> arguments = told.first().arguments();
  ASSERT_EQ(arguments.size(), 3);
  EXPECT_EQ(arguments[0].toString(), NoedaService::interfaceName);
  EXPECT_TRUE(arguments[2].toStringList().isEmpty());
  const QVariantMap changed = qdbus_cast<QVariantMap>(arguments[1]);
  const double saturation = 600.0 / AppPreferences::dailyBaseline(delegate_->defaults());
  EXPECT_EQ(changed.value("TotalWeighted"), QVariant::fromValue(qlonglong{600}));
  EXPECT_EQ(changed.value("Text"), QVariant(QStringLiteral("600")));
  EXPECT_EQ(changed.value("ToolTip"),
            QVariant(QStringLiteral("600 tokens today \u00B7 2% of the daily baseline")));
  EXPECT_DOUBLE_EQ(changed.value("Saturation").toDouble(), saturation);
  EXPECT_DOUBLE_EQ(changed.value("Temperature").toDouble(), store.temperature());
  EXPECT_GT(store.temperature(), 0.0);
  // Only what changed: the level stays normal, nothing came to the front.
  EXPECT_FALSE(changed.contains("Level"));
  EXPECT_FALSE(changed.contains("CurrentActivity"));
  EXPECT_EQ(property(bus, "TotalWeighted"), QVariant::fromValue(qlonglong{600}));

  // A setting behind a figure is a change too: a smaller baseline turns the
  // icon red.
  recorder.clear();
  delegate_->defaults().setInteger(600, AppPreferences::dailyTokenBaseline);
  ASSERT_TRUE(pumpUntil([&] { return !recorder.named("PropertiesChanged").isEmpty(); }));
  const QVariantMap refilled =
      qdbus_cast<QVariantMap>(recorder.named("PropertiesChanged").first().arguments()[1]);
  EXPECT_EQ(refilled.value("Level"), QVariant(QStringLiteral("critical")));
  EXPECT_DOUBLE_EQ(refilled.value("Saturation").toDouble(), 1.0);
  EXPECT_FALSE(refilled.contains("TotalWeighted"));
}

TEST_F(NoedaServiceTest, ItsMethodsReachTheShellAndASecondCopyHandsOverThroughIt) {
  service_ = std::make_unique<NoedaService>(*delegate_);
  QDBusConnection bus = client(sessionBus(), "methods-client");

  EXPECT_EQ(method(bus, "ToggleDashboard").type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(toggles_, 1);
  EXPECT_EQ(method(bus, "ShowPreferences").type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(preferences_, 1);
  EXPECT_EQ(method(bus, "TogglePopover").type(), QDBusMessage::ErrorMessage)
      << "the old hand-over is gone";

  // The second copy's call blocks its thread, so it runs on one of its own.
  bool answered = false;
  std::thread second([&] { answered = askRunningCopyToToggleDashboard(bus); });
  pumpUntil([&] { return toggles_ == 2; }, 10s);
  second.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(toggles_, 2);
}

TEST_F(NoedaServiceTest, ACallerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to call as another user";
  if (!test::onPath("setpriv") || !test::onPath("gdbus")) {
    GTEST_SKIP() << "setpriv or gdbus is not installed";
  }
  const SharedBus shared;
  ASSERT_FALSE(shared.address().empty());
  // The connection ends before the bus does, whatever fails on the way.
  struct EndsFirst {
    std::unique_ptr<NoedaService>& service;
    ~EndsFirst() {
      service.reset();
      QDBusConnection::disconnectFromBus("shared-service");
    }
  } endsFirst{service_};
  QDBusConnection serviceBus = client(shared.address(), "shared-service");
  ASSERT_TRUE(serviceBus.isConnected());
  service_ = std::make_unique<NoedaService>(*delegate_, serviceBus);
  ASSERT_TRUE(service_->ownsName());

  const auto callAs = [&](const std::vector<std::string>& user, const char* member) {
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
    argv.insert(argv.end(), user.begin(), user.end());
    argv.insert(argv.end(), {"gdbus", "call", "--address", shared.address(), "--dest",
                             NoedaService::serviceName, "--object-path", NoedaService::objectPath,
                             "--method", std::string(NoedaService::interfaceName) + "." + member});
    test::ChildProcess caller(argv, {{"HOME", "/"}});
    std::optional<int> status;
    pumpUntil([&] { return (status = caller.waitForExitWithin(1ms)).has_value(); }, 15s);
    return std::make_pair(status.value_or(-1), caller.output());
  };
  const std::vector<std::string> nobody{"setpriv", "--reuid=65534", "--regid=65534",
                                        "--clear-groups"};

  for (const char* member : {"ToggleDashboard", "ShowPreferences", "Quit"}) {
    const auto [status, output] = callAs(nobody, member);
    EXPECT_NE(status, 0) << member;
    EXPECT_NE(output.find("org.freedesktop.DBus.Error.AccessDenied"), std::string::npos)
        << member << ": " << output;
  }
  EXPECT_EQ(toggles_, 0);
  EXPECT_EQ(preferences_, 0);
  // The same call from this user goes through.
  const auto [status, output] = callAs({}, "ToggleDashboard");
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(toggles_, 1);
}

}  // namespace
}  // namespace noeda
