// The real program in Wayland sessions: it takes the compositor's workspace
// at start, says which in its debug log, and follows the front window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "noeda_program_fixture.h"
#include "platform/dbus/desktop_session.h"
#include "platform/gnome/gnome_session.h"
#include "platform/wayland/kwin_session.h"
#include "platform/wayland/sway_session.h"
#include "support/child_process.h"
#include "support/temporary_folder.h"

namespace noeda::test {
namespace {

class NoedaWaylandProgramTest : public testing::Test {
 protected:
  // The program's own folders, with the two editors' desktop entries.
  Environment programFolders() const {
    std::filesystem::create_directories(folder_.path() / "apps/applications");
    std::filesystem::create_directories(folder_.path() / "home");
    std::filesystem::create_directories(folder_.path() / "run");
    std::filesystem::permissions(folder_.path() / "run", std::filesystem::perms::owner_all);
    std::ofstream(folder_.path() / "apps/applications" / (std::string(kEditorID) + ".desktop"))
        << kEditorEntry;
    std::ofstream(folder_.path() / "apps/applications" / (std::string(kScratchID) + ".desktop"))
        << kScratchEntry;
    {
      SqliteDefaultsStore store(folder_.path() / "data/noeda/defaults.sqlite3");
      store.setString("https://127.0.0.1:9", updateSiteKey);  // nothing listens there
      store.setBool(true, AppPreferences::hasLaunchedBefore);
    }
    return {{"HOME", (folder_.path() / "home").string()},
            {"XDG_DATA_HOME", (folder_.path() / "data").string()},
            {"XDG_DATA_DIRS", (folder_.path() / "apps").string()},
            {"XDG_CONFIG_HOME", (folder_.path() / "config").string()},
            {"XDG_RUNTIME_DIR", (folder_.path() / "run").string()},
            {"DISPLAY", ""},
            {"TZ", "UTC"},
            {"QT_QPA_PLATFORM", "wayland"},
            {"NOEDA_DEBUG", "1"},
            {"LSAN_OPTIONS", programLeakOptions()},
            {"https_proxy", kClosedLoopback},
            {"HTTPS_PROXY", kClosedLoopback}};
  }

  // The program's current activity as its bus interface reports it.
  static std::string currentActivity(const std::string& busAddress) {
    return runCommand({"gdbus", "call", "--address", busAddress, "--dest", "com.noeda.Noeda",
                       "--object-path", "/com/noeda/Noeda", "--method",
                       "org.freedesktop.DBus.Properties.Get", "com.noeda.Noeda1",
                       "CurrentActivity"})
        .output;
  }

  // Starts the program, brings the editor and then the second window to the
  // front through `open`, and checks the program follows both; then quits it
  // and checks its log names `backend`.
  template <typename OpenWindow>
  void followsTheFrontWindow(const Environment& environment, const std::string& busAddress,
                             OpenWindow open, const std::string& backend) {
    ChildProcess program(noeda(), environment);
    ASSERT_TRUE(program.started());
    const auto editor = open(kEditorID, "Noeda Notes");
    ASSERT_TRUE(editor);
    EXPECT_TRUE(waitUntil([&] { return contains(currentActivity(busAddress), "Noeda Notes"); }))
        << currentActivity(busAddress) << program.output();
    const auto scratch = open(kScratchID, "Noeda Scratch");
    ASSERT_TRUE(scratch);
    EXPECT_TRUE(waitUntil([&] { return contains(currentActivity(busAddress), "Noeda Scratch"); }))
        << currentActivity(busAddress);
    program.stop();
    EXPECT_TRUE(contains(program.output(), "workspace: " + backend)) << program.output();
  }

  TemporaryFolder folder_;
};

TEST_F(NoedaWaylandProgramTest, TakesSwaysWindowListAndFollowsItsFocus) {
  std::string whyNot;
  const auto sway = SwaySession::start(&whyNot);
  ASSERT_TRUE(sway) << whyNot;
  // sway's own bus belongs to its user; the program has one of its own.
  DesktopSession bus;
  ASSERT_TRUE(bus.ready());
  Environment environment = programFolders();
  environment["WAYLAND_DISPLAY"] = sway->socketPath();
  environment["DBUS_SESSION_BUS_ADDRESS"] = bus.busAddress();
  followsTheFrontWindow(
      environment, bus.busAddress(),
      [&](const std::string& appID, const std::string& title) {
        return sway->startClient(appID, title);
      },
      "Wayland compositor");
}

// The program's desktop entry as the package installs it, for the program
// at this path.
std::string installedEntryFor(const std::string& program) {
  std::ifstream file(NOEDA_DESKTOP_ENTRY);
  std::stringstream entry;
  entry << file.rdbuf();
  return std::regex_replace(entry.str(), std::regex("@noeda_program@"), program);
}

TEST_F(NoedaWaylandProgramTest, TakesKWinsWindowListThroughItsInstalledEntry) {
  std::string whyNot;
  const std::string program = std::filesystem::canonical(NOEDA_PROGRAM).string();
  // KWin shows its window list only to a program an installed entry names.
  const auto kwin =
      KWinSession::start(&whyNot, {{"com.noeda.Noeda.desktop", installedEntryFor(program)}});
  ASSERT_TRUE(kwin) << whyNot;
  DesktopSession bus;
  ASSERT_TRUE(bus.ready());
  Environment environment = programFolders();
  environment["WAYLAND_DISPLAY"] = kwin->socketPath();
  environment["DBUS_SESSION_BUS_ADDRESS"] = bus.busAddress();
  followsTheFrontWindow(
      environment, bus.busAddress(),
      [&](const std::string& appID, const std::string& title) {
        return kwin->startClient(appID, title);
      },
      "Wayland compositor");
}

TEST_F(NoedaWaylandProgramTest, TakesGnomeShellsExtensionAndFollowsItsFocus) {
  if (const auto missing = GnomeSession::missingProgram(GnomeSession::Compositor::shell)) {
    GTEST_SKIP() << "the GNOME session fixture needs " << *missing;
  }
  GnomeSession gnome(GnomeSession::Options{});
  ASSERT_TRUE(gnome.ready()) << gnome.log();
  Environment environment = gnome.environment();
  for (const auto& [name, value] : programFolders()) environment[name] = value;
  // The shell's display lives in its runtime folder.
  environment["XDG_RUNTIME_DIR"] = gnome.environment().at("XDG_RUNTIME_DIR");
  std::vector<std::unique_ptr<ChildProcess>> windows;
  followsTheFrontWindow(
      environment, gnome.busAddress(),
      [&](const std::string& appID, const std::string& title) {
        windows.push_back(gnome.openWindow(appID, title));
        return windows.back() != nullptr;
      },
      "GNOME Shell extension");
}

TEST_F(NoedaWaylandProgramTest, OnGnomeWithoutTheExtensionItSaysHowToTurnItOn) {
  if (const auto missing = GnomeSession::missingProgram(GnomeSession::Compositor::shell)) {
    GTEST_SKIP() << "the GNOME session fixture needs " << *missing;
  }
  GnomeSession::Options options;
  options.enableExtension = false;
  GnomeSession gnome(options);
  ASSERT_TRUE(gnome.ready()) << gnome.log();
  Environment environment = gnome.environment();
  for (const auto& [name, value] : programFolders()) environment[name] = value;
  environment["XDG_RUNTIME_DIR"] = gnome.environment().at("XDG_RUNTIME_DIR");
  // Headless, the shell serves no notifications; the call is seen on its way.
  ChildProcess monitor({"dbus-monitor", "--address", gnome.busAddress(),
                        "interface='org.freedesktop.Notifications',member='Notify'"});
  ASSERT_TRUE(monitor.started());
  ChildProcess program(noeda(), environment);
  ASSERT_TRUE(program.started());
  EXPECT_TRUE(waitUntil([&] {
    return contains(monitor.output(), "Noeda cannot see your windows");
  })) << monitor.output()
      << program.output();
  EXPECT_TRUE(contains(monitor.output(), "gnome-extensions enable noeda@noeda.com"));
}

}  // namespace
}  // namespace noeda::test
