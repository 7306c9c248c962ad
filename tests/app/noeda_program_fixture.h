// The real program on a private desktop: Xvfb with a window manager, a
// private session bus with a notification server, and its data in a
// temporary folder. The update site is a closed loopback port, so nothing
// leaves the machine.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "alerts/update_site.h"
#include "model/activity_session.h"
#include "model/app_preferences.h"
#include "model/session_json.h"
#include "platform/dbus/desktop_session.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "platform/x11/x11_session.h"
#include "support/child_process.h"
#include "support/temporary_folder.h"

namespace noeda::test {

// A desktop entry the category tables know (a code editor), for a window
// a test brings to the front.
inline constexpr const char* kEditorID = "org.gnome.TextEditor";
inline constexpr const char* kEditorEntry =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Noeda Notes\n"
    "Exec=noeda-notes\n"
    "StartupWMClass=NoedaNotes\n";

// A second window the category tables know (another code editor), to switch
// to from the first.
inline constexpr const char* kScratchID = "org.kde.kate";
inline constexpr const char* kScratchEntry =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Noeda Scratch\n"
    "Exec=noeda-scratch\n"
    "StartupWMClass=NoedaScratch\n";

// The activity monitor counts in steps of ten seconds; this is one step with
// room for a late timer on a loaded machine.
inline constexpr auto kPastOneStep = std::chrono::seconds(14);

// Polls `done` until it holds or `timeout` passes; whether it holds at the end.
template <typename Predicate>
bool waitUntil(Predicate done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

// A port where nothing listens.
inline constexpr const char* kClosedLoopback = "http://127.0.0.1:9";

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The program with its standard error joined to its output.
inline std::vector<std::string> noeda(const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", NOEDA_PROGRAM};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

inline std::string utcDayKey(std::time_t at) {
  std::tm parts{};
  ::gmtime_r(&at, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return std::string("noeda.sessions.") + text;
}

// fontconfig keeps its caches past exit; what the program leaks still
// fails the sanitizer build.
inline std::string programLeakOptions() {
  const char* options = std::getenv("LSAN_OPTIONS");
  return std::string(options ? options : "") + ":suppressions=" NOEDA_THIRD_PARTY_LEAKS;
}

class NoedaProgramFixture : public testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = DesktopSession::missingProgram()) {
      GTEST_SKIP() << missing->c_str() << " is not installed";
    }
    std::string whyNot;
    display_ = X11Session::start(true, &whyNot);
    ASSERT_TRUE(display_) << whyNot;
    bus_ = std::make_unique<DesktopSession>();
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

  // The editor's window, started and brought to the front; none when it
  // did not start or could not be activated.
  std::optional<std::uint32_t> openEditorInFront() const {
    display_->writeDesktopEntry(kEditorID, kEditorEntry);
    const auto editor = display_->startTerminal("noedanotes", "NoedaNotes");
    if (!editor || !display_->activate(*editor)) return std::nullopt;
    return editor;
  }

  struct TwoWindows {
    std::uint32_t editor = 0;
    std::uint32_t scratch = 0;
  };

  // The editor in front of the second window a test switches to.
  std::optional<TwoWindows> openEditorInFrontOfScratch() const {
    display_->writeDesktopEntry(kScratchID, kScratchEntry);
    const auto scratch = display_->startTerminal("noedascratch", "NoedaScratch");
    const auto editor = openEditorInFront();
    if (!scratch || !editor) return std::nullopt;
    return TwoWindows{*editor, *scratch};
  }

  // Today's stored sessions, for a program that started at `startedAt` (the
  // day after, when it ran past midnight); none when no day is stored or it
  // does not decode.
  std::optional<std::vector<ActivitySession>> storedSessions(std::time_t startedAt) const {
    SqliteDefaultsStore store(database());
    auto bytes = store.dataForKey(utcDayKey(startedAt));
    if (!bytes) bytes = store.dataForKey(utcDayKey(std::time(nullptr)));  // past midnight
    if (!bytes) return std::nullopt;
    return decodeSessions(*bytes);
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
            {"LSAN_OPTIONS", programLeakOptions()},
            // Where no settings can be read (a store in memory) the build's
            // own site is used; its requests go to a closed loopback proxy.
            {"https_proxy", kClosedLoopback},
            {"HTTPS_PROXY", kClosedLoopback},
            {"all_proxy", kClosedLoopback},
            {"no_proxy", ""},
            {"NO_PROXY", ""}};
  }

  // Once the program owns its bus name, it is fully up.
  bool waitForBusName(std::chrono::milliseconds timeout = std::chrono::seconds(15)) const {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto reply =
          runCommand({"dbus-send", "--bus=" + bus_->busAddress(), "--print-reply",
                      "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                      "org.freedesktop.DBus.NameHasOwner", "string:com.noeda.Noeda"});
      if (contains(reply.output, "boolean true")) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  TemporaryFolder folder_;
  std::unique_ptr<X11Session> display_;
  std::unique_ptr<DesktopSession> bus_;
};

}  // namespace noeda::test
