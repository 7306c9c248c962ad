// The real program on a private desktop: Xvfb with a window manager, a
// private session bus with a notification server, and its data in a
// temporary folder. The update site is a closed loopback port, so nothing
// leaves the machine.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "alerts/update_site.h"
#include "model/app_preferences.h"
#include "model/session_json.h"
#include "platform/dbus/desktop_session.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "platform/x11/x11_session.h"
#include "support/child_process.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::Environment;

// A desktop entry the category tables know (a code editor), for a window
// the fixture brings to the front.
constexpr const char* kEditorID = "org.gnome.TextEditor";
constexpr const char* kEditorEntry =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Noeda Notes\n"
    "Exec=noeda-notes\n"
    "StartupWMClass=NoedaNotes\n";

// A port where nothing listens.
constexpr const char* kClosedLoopback = "http://127.0.0.1:9";

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The program with its standard error joined to its output.
std::vector<std::string> noeda(const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", NOEDA_PROGRAM};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

std::string utcDayKey(std::time_t at) {
  std::tm parts{};
  ::gmtime_r(&at, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return std::string("noeda.sessions.") + text;
}

class NoedaProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = test::DesktopSession::missingProgram()) {
      GTEST_SKIP() << missing->c_str() << " is not installed";
    }
    std::string whyNot;
    display_ = test::X11Session::start(true, &whyNot);
    ASSERT_TRUE(display_) << whyNot;
    bus_ = std::make_unique<test::DesktopSession>();
    ASSERT_TRUE(bus_->ready());
    ASSERT_TRUE(bus_->startNotificationServer());
    std::filesystem::create_directories(home());
    std::filesystem::create_directory(runtime());
    std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);
  }

  std::filesystem::path home() const { return folder_.path() / "home"; }
  std::filesystem::path dataHome() const { return folder_.path() / "data"; }
  std::filesystem::path runtime() const { return folder_.path() / "run"; }
  std::filesystem::path database() const { return dataHome() / "noeda" / "defaults.sqlite3"; }

  // What a user who has seen the onboarding has, with the update site on a
  // port where nothing listens.
  void seedSettings() const {
    SqliteDefaultsStore store(database());
    store.setString("https://127.0.0.1:9", updateSiteKey);  // nothing listens there
    store.setBool(true, AppPreferences::hasLaunchedBefore);
  }

  Environment environment() const {
    return {{"DISPLAY", display_->display()},
            {"WAYLAND_DISPLAY", ""},
            {"DBUS_SESSION_BUS_ADDRESS", bus_->busAddress()},
            {"HOME", home().string()},
            {"XDG_DATA_HOME", dataHome().string()},
            {"XDG_DATA_DIRS", display_->dataDirectory()},
            {"XDG_CONFIG_HOME", (folder_.path() / "config").string()},
            {"XDG_RUNTIME_DIR", runtime().string()},
            {"TZ", "UTC"},
            {"QT_QPA_PLATFORM", "xcb"},
            {"NOEDA_DEBUG", ""},
            {"LSAN_OPTIONS", leakOptions()},
            // Where no settings can be read (a store in memory) the build's
            // own site is used; its requests go to a closed loopback proxy.
            {"https_proxy", kClosedLoopback},
            {"HTTPS_PROXY", kClosedLoopback},
            {"all_proxy", kClosedLoopback},
            {"no_proxy", ""},
            {"NO_PROXY", ""}};
  }

  // fontconfig keeps its caches past exit; what the program leaks still
  // fails the sanitizer build.
  static std::string leakOptions() {
    const char* options = std::getenv("LSAN_OPTIONS");
    return std::string(options ? options : "") + ":suppressions=" NOEDA_THIRD_PARTY_LEAKS;
  }

  // Once the program owns its bus name, it is fully up.
  bool waitForBusName(std::chrono::milliseconds timeout = 15s) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto reply =
          test::runCommand({"dbus-send", "--bus=" + bus_->busAddress(), "--print-reply",
                            "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus.NameHasOwner", "string:com.noeda.Noeda"});
      if (contains(reply.output, "boolean true")) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  test::TemporaryFolder folder_;
  std::unique_ptr<test::X11Session> display_;
  std::unique_ptr<test::DesktopSession> bus_;
};

TEST_F(NoedaProgramTest, RunsUntilSigtermHandsOverTheCountedTimeAndHandsASecondCopyOver) {
  seedSettings();
  display_->writeDesktopEntry(kEditorID, kEditorEntry);
  const auto editor = display_->startTerminal("noedanotes", "NoedaNotes");
  ASSERT_TRUE(editor);
  ASSERT_TRUE(display_->activate(*editor));

  const std::time_t startedAt = std::time(nullptr);
  ChildProcess program(noeda(), environment());
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(waitForBusName()) << program.output();

  // The second copy starts no trackers: the first one answers its call.
  const auto second = test::runCommand(noeda(), environment(), 20s);
  EXPECT_EQ(second.exitStatus, 0);
  EXPECT_EQ(second.output, "Noeda is already running; its dashboard was toggled.\n");

  // Rendering would put demo days over the running copy's.
  const auto screenshot = test::runCommand(
      noeda({"--screenshot", (folder_.path() / "shots").string()}), environment(), 20s);
  EXPECT_EQ(screenshot.exitStatus, 1);
  EXPECT_TRUE(contains(screenshot.output, "Noeda is running")) << screenshot.output;
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "shots"));

  // The toggle opened the dashboard, which took the focus: another closes it
  // and the editor comes back to the front.
  EXPECT_EQ(test::runCommand(noeda(), environment(), 20s).exitStatus, 0);
  ASSERT_TRUE(display_->activate(*editor));

  // One ten-second step of the activity monitor, then the end.
  std::this_thread::sleep_for(12s);
  EXPECT_FALSE(program.waitForExitWithin(0ms)) << "ended by itself: " << program.output();
  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  const auto status = program.waitForExitWithin(20s);
  ASSERT_TRUE(status) << "still running after SIGTERM";
  EXPECT_EQ(*status, 0) << program.output();

  SqliteDefaultsStore store(database());
  auto bytes = store.dataForKey(utcDayKey(startedAt));
  if (!bytes) bytes = store.dataForKey(utcDayKey(std::time(nullptr)));  // past midnight
  ASSERT_TRUE(bytes) << "no day stored";
  const auto sessions = decodeSessions(*bytes);
  ASSERT_TRUE(sessions);
  EXPECT_TRUE(std::any_of(sessions->begin(), sessions->end(), [](const ActivitySession& session) {
    return session.appBundleID == kEditorID;
  })) << *bytes;
}

TEST_F(NoedaProgramTest, SaysOnceWhenNothingIsKeptAndStillRunsAlone) {
  // A file where the data folder would be: the store keeps this session in
  // memory, and the lock goes to the runtime folder.
  test::writeFile(dataHome(), "not a folder");
  ChildProcess program(noeda(), environment());
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(waitForBusName()) << program.output();
  EXPECT_TRUE(std::filesystem::exists(runtime() / "noeda.lock"));

  const auto deadline = std::chrono::steady_clock::now() + 15s;
  std::vector<test::ShownNotification> notices;
  while (std::chrono::steady_clock::now() < deadline) {
    notices.clear();
    for (const auto& shown : bus_->shown()) {
      if (shown.summary == "Noeda is not saving today's count") notices.push_back(shown);
    }
    if (!notices.empty()) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(contains(notices[0].body, (dataHome() / "noeda").string())) << notices[0].body;
  // Neither a StatusNotifierWatcher nor a tray here: it also says how to see it.
  const auto shown = bus_->shown();
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                          [](const test::ShownNotification& notice) {
                            return notice.summary == "Noeda is running without a panel icon";
                          }),
            1);

  const auto second = test::runCommand(noeda(), environment(), 20s);
  EXPECT_EQ(second.exitStatus, 0);
  EXPECT_TRUE(contains(second.output, "already running")) << second.output;

  ASSERT_EQ(::kill(program.pid(), SIGINT), 0);
  const auto status = program.waitForExitWithin(20s);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0) << program.output();
}

TEST_F(NoedaProgramTest, WithoutADisplayItSaysWhatItNeedsAndEnds) {
  Environment noDisplay = environment();
  noDisplay["DISPLAY"] = "";
  const auto result = test::runCommand(noeda(), noDisplay);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.output,
            "noeda: needs a desktop session (DISPLAY or WAYLAND_DISPLAY); noeda --screenshot DIR "
            "renders the dashboard without one\n");
  EXPECT_FALSE(std::filesystem::exists(dataHome()));
}

TEST_F(NoedaProgramTest, VersionHelpAndTheScreenshotModeNotYetBuilt) {
  const auto version = test::runCommand(noeda({"--version"}), environment());
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.output, "Noeda v1.4.5 \xC2\xB7 2026-05-30\n");

  const auto help = test::runCommand(noeda({"--help"}), environment());
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(contains(help.output, "--screenshot DIR")) << help.output;

  const auto screenshot = test::runCommand(noeda({"--screenshot", "out"}), environment());
  EXPECT_EQ(screenshot.exitStatus, 1);
  EXPECT_EQ(screenshot.output, "noeda: the screenshot renderer is not built yet\n");
}

}  // namespace
}  // namespace noeda
