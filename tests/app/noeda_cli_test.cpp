// The modes for scripts as a status bar runs them: the real noeda binary,
// which hands them to noeda-cli, against a stand-in for the running program
// on a private session bus, or against a store in a temporary folder with
// no program running. No display is named: none is needed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "model/activity_session.h"
#include "model/session_json.h"
#include "platform/dbus/core_application.h"
#include "platform/dbus/desktop_session.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "status_interface_peer.h"
#include "support/child_process.h"
#include "support/temporary_folder.h"

namespace noeda::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::StartsWith;

std::vector<std::string> lines(const std::string& output) {
  std::vector<std::string> result;
  std::size_t start = 0;
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    result.push_back(output.substr(start, end - start));
  }
  return result;
}

QJsonObject jsonObject(const std::string& line) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
  return document.object();
}

class NoedaCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = DesktopSession::missingProgram()) {
      GTEST_SKIP() << *missing << " is not installed";
    }
    ensureCoreApplication();
    bus_ = std::make_unique<DesktopSession>();
    ASSERT_TRUE(bus_->ready());
    connectionName_ =
        QString::fromStdString(testing::UnitTest::GetInstance()->current_test_info()->name());
    connection_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(bus_->busAddress()), connectionName_));
    ASSERT_TRUE(connection_->isConnected());
    peer_ = std::make_unique<StatusInterfacePeer>(*connection_);
  }

  void TearDown() override {
    peer_.reset();
    connection_.reset();
    if (!connectionName_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName_);
  }

  fs::path database() const { return folder_.path() / "data" / "noeda" / "defaults.sqlite3"; }

  Environment environment() const {
    return {{"DBUS_SESSION_BUS_ADDRESS", bus_->busAddress()},
            {"XDG_DATA_HOME", (folder_.path() / "data").string()},
            {"HOME", (folder_.path() / "home").string()},
            {"TZ", "UTC"},
            {"LC_ALL", "C"},
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"NOEDA_DEBUG", ""}};
  }

  // Today's stored sessions: input tokens, which weigh 1 each.
  void storeToday(std::int64_t tokens) const {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &parts);
    ActivitySession session;
    session.id = Uuid::random();
    session.appBundleID = "org.gnome.TextEditor";
    session.appName = "Text Editor";
    session.tokenType = TokenType::input;
    session.startTime = std::chrono::system_clock::now() - 2min;
    session.endTime = session.startTime + 1min;
    session.rawTokens = tokens;
    SqliteDefaultsStore(database())
        .setData(encodeSessions({session}), std::string("noeda.sessions.") + day);
  }

  // The program with these arguments, its standard error joined to its
  // output when asked.
  static std::vector<std::string> noeda(const std::vector<std::string>& arguments,
                                        bool withErrors = false) {
    std::vector<std::string> argv{"/bin/sh", "-c",
                                  withErrors ? "exec \"$0\" \"$@\" 2>&1" : "exec \"$0\" \"$@\"",
                                  NOEDA_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
  }

  // Runs it to its end while this process answers on the bus as the peer.
  CommandResult run(const std::vector<std::string>& arguments, bool withErrors = false) const {
    ChildProcess child(noeda(arguments, withErrors), environment());
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    std::optional<int> status;
    while (!(status = child.waitForExitWithin(10ms)) &&
           std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (!status) return {-1, child.output()};
    return {*status, child.output()};
  }

  // Answers on the bus until the child has printed `count` lines.
  static bool waitForLines(const ChildProcess& child, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (lines(child.output()).size() < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
  }

  TemporaryFolder folder_;
  std::unique_ptr<DesktopSession> bus_;
  QString connectionName_;
  std::unique_ptr<QDBusConnection> connection_;
  std::unique_ptr<StatusInterfacePeer> peer_;
};

TEST_F(NoedaCliTest, TheStatusIsThePanelsTextOrOneJsonObject) {
  ASSERT_TRUE(peer_->publish());
  const QString tooltip = "12.3k tokens today \u00b7 49% of the daily baseline\n\"quoted\" \\";
  peer_->change({{"TotalWeighted", qlonglong(12345)},
                 {"Text", " 12.3k "},
                 {"ToolTip", tooltip},
                 {"Level", "high"},
                 {"Saturation", 0.815}});

  const CommandResult text = run({"--status"});
  EXPECT_EQ(text.exitStatus, 0);
  EXPECT_EQ(text.output, "12.3k\n");

  const CommandResult json = run({"--status", "--format=json"});
  EXPECT_EQ(json.exitStatus, 0);
  ASSERT_THAT(lines(json.output), testing::SizeIs(1)) << json.output;
  const QJsonObject object = jsonObject(lines(json.output).front());
  EXPECT_EQ(object.size(), 4);
  EXPECT_EQ(object.value("text").toString(), "12.3k");
  EXPECT_EQ(object.value("tooltip").toString(), tooltip);
  EXPECT_EQ(object.value("class").toString(), "high");
  EXPECT_EQ(object.value("percentage").toInt(-1), 82);
}

TEST_F(NoedaCliTest, FollowPrintsALineForEachChangeAndEndsWithTheProgram) {
  ASSERT_TRUE(peer_->publish());
  ChildProcess follow(noeda({"--follow", "--format=json"}), environment());
  ASSERT_TRUE(waitForLines(follow, 1)) << follow.output();
  EXPECT_EQ(jsonObject(lines(follow.output())[0]).value("text").toString(), "0");

  peer_->change({{"TotalWeighted", qlonglong(1500)}, {"Text", " 1.5k "}, {"Saturation", 0.06}});
  ASSERT_TRUE(waitForLines(follow, 2)) << follow.output();
  const QJsonObject second = jsonObject(lines(follow.output())[1]);
  EXPECT_EQ(second.value("text").toString(), "1.5k");
  EXPECT_EQ(second.value("percentage").toInt(), 6);

  // A change a status bar does not show gives no line; the next one does.
  peer_->change({{"Temperature", 0.4}, {"WorkMode", "Meetings"}});
  peer_->change({{"Level", "critical"}, {"Saturation", 0.93}});
  ASSERT_TRUE(waitForLines(follow, 3)) << follow.output();
  EXPECT_EQ(jsonObject(lines(follow.output())[2]).value("class").toString(), "critical");

  peer_->leave();
  std::optional<int> status;
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (!(status = follow.waitForExitWithin(10ms)) &&
         std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_EQ(status, 0);
  const std::vector<std::string> printed = lines(follow.output());
  ASSERT_THAT(printed, testing::SizeIs(4)) << follow.output();
  const QJsonObject last = jsonObject(printed[3]);
  EXPECT_EQ(last.value("class").toString(), "off");
  EXPECT_EQ(last.value("text").toString(), "1.5k");
  EXPECT_THAT(last.value("tooltip").toString().toStdString(), HasSubstr("Tracking is off"));
}

TEST_F(NoedaCliTest, WithoutAProgramTheStoreGivesTheCountWithTrackingOff) {
  // No store at all: a count of 0, and nothing is created.
  EXPECT_EQ(run({"--status"}).output, "0 (off)\n");
  EXPECT_FALSE(fs::exists(database().parent_path()));

  storeToday(1234);
  const std::string stored = readFile(database());
  const CommandResult text = run({"--status"});
  EXPECT_EQ(text.exitStatus, 0);
  EXPECT_EQ(text.output, "1.2k (off)\n");

  const QJsonObject object = jsonObject(run({"--status", "--format=json"}).output);
  EXPECT_EQ(object.value("text").toString(), "1.2k");
  EXPECT_EQ(object.value("class").toString(), "off");
  EXPECT_EQ(object.value("percentage").toInt(), 5);
  EXPECT_EQ(object.value("tooltip").toString().toStdString(),
            "1.2k tokens today \xC2\xB7 5% of the daily baseline\n"
            "Tracking is off: Noeda is not running.");

  // Nothing to follow: the same line once, and a clean exit.
  const CommandResult follow = run({"--follow"});
  EXPECT_EQ(follow.exitStatus, 0);
  EXPECT_EQ(follow.output, "1.2k (off)\n");

  EXPECT_EQ(readFile(database()), stored);
  EXPECT_FALSE(fs::exists(database().string() + "-wal"));
}

TEST_F(NoedaCliTest, AProgramWithoutTheStatusInterfaceShowsTheStoredCount) {
  storeToday(2500);
  ASSERT_TRUE(peer_->publish(false));
  EXPECT_EQ(run({"--status"}).output, "2.5k\n");
  EXPECT_EQ(jsonObject(run({"--status", "--format=json"}).output).value("class").toString(),
            "normal");
}

TEST_F(NoedaCliTest, TheSummaryAndTheHistoryComeFromTheStore) {
  storeToday(1234);
  const CommandResult summary = run({"--summary"});
  EXPECT_EQ(summary.exitStatus, 0);
  EXPECT_THAT(summary.output, StartsWith("## Noeda \xE2\x80\x94 "));
  EXPECT_THAT(summary.output, HasSubstr("**Total:** 1.2k"));
  EXPECT_THAT(summary.output, HasSubstr("| Input | 1.2k | 100% |"));

  const fs::path file = folder_.path() / "history.csv";
  writeFile(file, "an older export");
  EXPECT_EQ(run({"--export-csv", file.string()}).exitStatus, 0);
  const std::vector<std::string> rows = lines(readFile(file) + "\n");
  ASSERT_THAT(rows, testing::SizeIs(2));
  EXPECT_THAT(rows[0], StartsWith("Date,Weighted Total,"));
  EXPECT_THAT(rows[1], HasSubstr(",1234,0,0,0,1234,1234,1,"));
  EXPECT_EQ(run({"--export-csv", "-"}).output, readFile(file) + "\n");

  // A place that cannot take the file: one line, and what was there stays.
  const fs::path taken = folder_.path() / "taken";
  fs::create_directories(taken / "inside");
  const CommandResult failed = run({"--export-csv=" + taken.string()}, true);
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_THAT(lines(failed.output), testing::ElementsAre(StartsWith("noeda: cannot write ")));
  EXPECT_TRUE(fs::is_directory(taken / "inside"));
}

TEST_F(NoedaCliTest, AMistakeIsOneLineAndStatusTwo) {
  const std::vector<std::string> mistakes[] = {
      {"--status", "--format=yaml"}, {"--format=json"},         {"--export-csv"},
      {"--export-csv", ""},          {"--summary", "--follow"},
  };
  for (const auto& arguments : mistakes) {
    const CommandResult result = run(arguments, true);
    EXPECT_EQ(result.exitStatus, 2) << arguments.front();
    EXPECT_THAT(lines(result.output), testing::ElementsAre(StartsWith("noeda: "))) << result.output;
  }
  // Other arguments stay ignored.
  EXPECT_EQ(run({"--status", "--verbose", "extra"}).output, "0 (off)\n");
}

TEST(NoedaManualPageTest, DocumentsEveryOptionAndBothStatusBarExamples) {
  const std::string page = readFile(NOEDA_MANUAL_PAGE);
  for (const char* option :
       {"\\-\\-screenshot", "\\-\\-status", "\\-\\-follow", "\\-\\-format=text", "\\-\\-summary",
        "\\-\\-export\\-csv", "\\-\\-version", "\\-\\-help"}) {
    EXPECT_THAT(page, HasSubstr(option));
  }
  for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH OPTIONS",
                              ".SH EXIT STATUS", ".SH FILES", ".SH SEE ALSO"}) {
    EXPECT_THAT(page, HasSubstr(section));
  }
  EXPECT_THAT(page, HasSubstr("\"exec\": \"noeda \\-\\-follow \\-\\-format=json\""));
  EXPECT_THAT(page, HasSubstr("\"return\\-type\": \"json\""));
  EXPECT_THAT(page, HasSubstr("type = custom/script"));
  EXPECT_THAT(page, HasSubstr("exec = noeda \\-\\-follow\n"));
  EXPECT_THAT(page, HasSubstr("tail = true"));
}

}  // namespace
}  // namespace noeda::test
