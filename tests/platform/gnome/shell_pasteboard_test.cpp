#include "platform/gnome/shell_pasteboard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../dbus/core_application.h"
#include "gnome_session.h"
#include "gnome_test_support.h"
#include "support/child_process.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::GnomeSession;

const QString kProgramName = QStringLiteral("com.noeda.Noeda");

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
  return test::processEventsUntil(done, timeout);
}

struct RecordingPasteboard final : Pasteboard {
  explicit RecordingPasteboard(std::vector<std::string>& texts) : texts(texts) {}
  void setString(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string>& texts;
};

class ShellPasteboardTest : public ::testing::Test {
 protected:
  void start(GnomeSession::Options options = {}) {
    if (const auto missing = GnomeSession::missingProgram(GnomeSession::Compositor::shell)) {
      GTEST_SKIP() << "the GNOME session fixture needs " << *missing;
    }
    if (!test::onPath("wl-paste")) GTEST_SKIP() << "wl-paste (wl-clipboard) is not installed";
    test::ensureCoreApplication();
    session_.emplace(options);
    ASSERT_TRUE(session_->ready()) << session_->log();
    program_ = QDBusConnection::connectToBus(QString::fromStdString(session_->busAddress()),
                                             kProgramConnection);
    // The program's own name, as the program registers it.
    ASSERT_TRUE(program_->registerService(kProgramName));
    // The headless seat has no keyboard, and a client without one cannot
    // read the clipboard; a remote-desktop session gives it one.
    keyboard_.emplace(session_->busAddress());
    ASSERT_FALSE(keyboard_->error()) << *keyboard_->error() << session_->log();
    ASSERT_TRUE(keyboard_->tapShift()) << session_->log();
  }
  void TearDown() override {
    keyboard_.reset();
    if (program_) QDBusConnection::disconnectFromBus(kProgramConnection);
  }

  std::optional<std::string> paste() {
    const auto result = test::runCommand({"wl-paste", "--no-newline"}, session_->environment());
    if (result.exitStatus != 0) return std::nullopt;
    return result.output;
  }
  bool pastes(const std::string& expected) {
    return waitUntil([&] { return paste() == expected; });
  }
  std::unique_ptr<ShellPasteboard> makePasteboard() {
    return std::make_unique<ShellPasteboard>(*program_,
                                             std::make_unique<RecordingPasteboard>(fallenBack_));
  }

  static inline const QString kProgramConnection = QStringLiteral("noeda_program");
  std::optional<GnomeSession> session_;
  std::optional<QDBusConnection> program_;
  std::optional<test::RemoteDesktopInput> keyboard_;
  std::vector<std::string> fallenBack_;
};

TEST_F(ShellPasteboardTest, TheShellSetsTheProgramsTextAndALaterTextReplacesIt) {
  start();
  EXPECT_TRUE(ShellPasteboard::offeredBy(*program_));
  auto pasteboard = makePasteboard();
  std::string large;
  while (large.size() < 1024 * 1024)
    large += "Müdigkeit – 思考 🧠 " + std::to_string(large.size());
  for (const std::string& text : {std::string("Résumé — ½ day, 思考 🧠\n"), large}) {
    pasteboard->setString(text);
    EXPECT_TRUE(pastes(text)) << "a text of " << text.size() << " bytes; " << session_->log();
  }
  pasteboard->setString("first");
  pasteboard->setString("second");
  EXPECT_TRUE(pastes("second"));
  EXPECT_TRUE(fallenBack_.empty());
}

TEST_F(ShellPasteboardTest, OnlyTheProgramsNameMaySetTheClipboard) {
  start();
  auto pasteboard = makePasteboard();
  pasteboard->setString("set by the program");
  ASSERT_TRUE(pastes("set by the program"));

  // Another client of the session bus asks the shell directly.
  const QString otherName = QStringLiteral("noeda_other_client");
  {
    QDBusConnection other =
        QDBusConnection::connectToBus(QString::fromStdString(session_->busAddress()), otherName);
    const QString shell = other.interface()->serviceOwner(QStringLiteral("org.gnome.Shell"));
    QDBusMessage request = QDBusMessage::createMethodCall(
        shell, QStringLiteral("/com/noeda/ShellWindows"), QStringLiteral("com.noeda.ShellWindows1"),
        QStringLiteral("SetClipboardText"));
    request.setArguments({QStringLiteral("planted by another client")});
    const QDBusMessage reply = other.call(request);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(QDBusError(reply).type(), QDBusError::AccessDenied)
        << reply.errorMessage().toStdString();

    // Through the adapter on a connection that does not own the name, the
    // shell refuses too, and the text goes the other way.
    ShellPasteboard notOurs(other, std::make_unique<RecordingPasteboard>(fallenBack_));
    notOurs.setString("not the program's");
    EXPECT_TRUE(waitUntil([&] { return !fallenBack_.empty(); }));
  }
  QDBusConnection::disconnectFromBus(otherName);
  EXPECT_EQ(fallenBack_, std::vector<std::string>{"not the program's"});
  EXPECT_EQ(paste(), "set by the program");
}

TEST_F(ShellPasteboardTest, WithoutTheExtensionTheTextGoesToTheFallback) {
  start({.withExtension = false});
  EXPECT_FALSE(ShellPasteboard::offeredBy(*program_));
  auto pasteboard = makePasteboard();
  pasteboard->setString("first");
  pasteboard->setString("second");
  // Only the latest copy is handed on: the first must not land after it.
  ASSERT_TRUE(waitUntil([&] { return !fallenBack_.empty(); }));
  waitUntil([] { return false; }, 300ms);
  EXPECT_EQ(fallenBack_, std::vector<std::string>{"second"});
}

}  // namespace
}  // namespace noeda
