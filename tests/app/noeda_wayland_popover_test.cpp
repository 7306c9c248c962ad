// The real program natively on Wayland: headless sway with no XWayland, a
// private session bus with a real StatusNotifierWatcher, the popover opened
// over the program's bus interface and seen in sway's window tree.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/noeda_program_fixture.h"
#include "app/status_item_client.h"
#include "platform/dbus/status_notifier_watcher.h"
#include "platform/wayland/sway_session.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::contains;
using test::noeda;
using test::waitUntil;

constexpr const char* kAppID = "com.noeda.Noeda";

// A window of sway's tree as the tests read it.
struct SwayWindow {
  std::string shell;
  int width = 0;
  int height = 0;
  bool focused = false;
};

std::optional<SwayWindow> findWindow(const QJsonObject& node, const QString& appID) {
  if (node.value("app_id").toString() == appID) {
    const QJsonObject geometry = node.value("geometry").toObject();
    return SwayWindow{node.value("shell").toString().toStdString(), geometry.value("width").toInt(),
                      geometry.value("height").toInt(), node.value("focused").toBool()};
  }
  for (const char* children : {"nodes", "floating_nodes"}) {
    for (const auto child : node.value(children).toArray()) {
      if (auto found = findWindow(child.toObject(), appID)) return found;
    }
  }
  return std::nullopt;
}

class NoedaWaylandPopoverTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test::StatusNotifierWatcher::installed()) {
      GTEST_SKIP() << test::StatusNotifierWatcher::program << " is not installed";
    }
    std::string whyNot;
    sway_ = test::SwaySession::start(&whyNot);
    if (!sway_ && !test::onPath("sway")) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(sway_) << whyNot;
    for (const auto& folder : {home(), runtime(), data()})
      std::filesystem::create_directories(folder);
    std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);
    bus_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "dbus-daemon", "--session", "--nofork", "--nopidfile",
        "--address=unix:path=" + (folder_.path() / "bus").string(), "--print-address"});
    const auto address = bus_->firstLine(10s);
    ASSERT_TRUE(address) << "the private session bus did not start";
    busAddress_ = *address;
    watcher_ = std::make_unique<test::StatusNotifierWatcher>(busAddress_);
    ASSERT_TRUE(watcher_->start());
    SqliteDefaultsStore store(data() / "noeda" / "defaults.sqlite3");
    store.setString("https://127.0.0.1:9", updateSiteKey);  // nothing listens there
    store.setBool(true, AppPreferences::hasLaunchedBefore);
  }

  std::filesystem::path home() const { return folder_.path() / "home"; }
  std::filesystem::path runtime() const { return folder_.path() / "run"; }
  std::filesystem::path data() const { return folder_.path() / "data"; }

  // A Wayland session's environment, with no X display: Qt picks its
  // platform by itself. The program has a runtime folder of its own and
  // reaches the compositor's socket by its path.
  test::Environment environment() const {
    return {{"WAYLAND_DISPLAY", sway_->socketPath()},
            {"XDG_SESSION_TYPE", "wayland"},
            {"XDG_CURRENT_DESKTOP", "sway"},
            {"DISPLAY", ""},
            {"QT_QPA_PLATFORM", ""},
            {"QT_WAYLAND_DISABLE_WINDOWDECORATION", ""},
            {"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", ""},
            {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
            {"HOME", home().string()},
            {"XDG_DATA_HOME", data().string()},
            {"XDG_CONFIG_HOME", (folder_.path() / "config").string()},
            {"XDG_RUNTIME_DIR", runtime().string()},
            {"NOEDA_DEBUG", ""},
            {"LSAN_OPTIONS", test::programLeakOptions()},
            {"https_proxy", test::kClosedLoopback},
            {"HTTPS_PROXY", test::kClosedLoopback},
            {"all_proxy", test::kClosedLoopback}};
  }

  // Starts the program and waits until it owns its bus name and its item
  // is registered.
  void startProgram() {
    program_ = std::make_unique<ChildProcess>(noeda(), environment());
    ASSERT_TRUE(program_->started());
    test::StatusItemClient item(busAddress_);
    ASSERT_TRUE(item.waitForRegisteredItem(program_->pid())) << program_->output();
  }

  bool toggleDashboard() const {
    return test::runCommand({"gdbus", "call", "--address", busAddress_, "--dest", kAppID,
                             "--object-path", "/com/noeda/Noeda", "--method",
                             "com.noeda.Noeda1.ToggleDashboard"})
               .exitStatus == 0;
  }

  std::optional<SwayWindow> popover() const {
    const auto tree = test::runCommand({"swaymsg", "-t", "get_tree"}, sway_->environment());
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(tree.output));
    return findWindow(document.object(), kAppID);
  }

  bool popoverShownAndFocused() const {
    const auto window = popover();
    return window && window->focused;
  }

  test::TemporaryFolder folder_ = test::TemporaryFolder::forPurpose("wlprog");
  std::unique_ptr<test::SwaySession> sway_;
  std::unique_ptr<ChildProcess> bus_;
  std::string busAddress_;
  std::unique_ptr<test::StatusNotifierWatcher> watcher_;
  std::unique_ptr<ChildProcess> program_;
};

TEST_F(NoedaWaylandPopoverTest, PopoverIsANativeToplevelThatClosesWhenAnotherWindowTakesTheFocus) {
  startProgram();
  ASSERT_TRUE(toggleDashboard());
  ASSERT_TRUE(waitUntil([&] { return popoverShownAndFocused(); }, 10s)) << program_->output();
  const auto window = popover();
  EXPECT_EQ(window->shell, "xdg_shell");
  EXPECT_EQ(window->width, 380);
  EXPECT_EQ(window->height, 460);
  // Drawn on the software scene graph into shared memory: Qt's EGL buffer
  // integration, some 50 MB, stays out of the process.
  std::ifstream maps("/proc/" + std::to_string(program_->pid()) + "/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)),
                           std::istreambuf_iterator<char>());
  EXPECT_FALSE(contains(mapped, "wayland-graphics-integration-client"));

  ASSERT_TRUE(sway_->startClient("org.example.Other", "Other"));
  EXPECT_TRUE(waitUntil([&] { return !popover(); }, 10s)) << "the popover stayed open";

  // Nothing of Qt's Wayland platform complained on the way, such as a
  // buffer integration it could not load.
  EXPECT_FALSE(contains(program_->output(), "qt.qpa")) << program_->output();
}

// The click on the panel item takes the focus from the popover before its
// activation reaches the program: that toggle must not open it again. A
// later one does.
TEST_F(NoedaWaylandPopoverTest, ToggleRightAfterTheFocusMovedAwayLeavesThePopoverClosed) {
  ASSERT_TRUE(sway_->startClient("org.example.Other", "Other"));
  startProgram();
  ASSERT_TRUE(toggleDashboard());
  ASSERT_TRUE(waitUntil([&] { return popoverShownAndFocused(); }, 10s)) << program_->output();

  ASSERT_TRUE(sway_->focus("org.example.Other"));
  ASSERT_TRUE(toggleDashboard());
  std::this_thread::sleep_for(1s);
  EXPECT_FALSE(popover()) << "the same click opened the popover again";

  ASSERT_TRUE(toggleDashboard());
  EXPECT_TRUE(waitUntil([&] { return popoverShownAndFocused(); }, 10s));
}

}  // namespace
}  // namespace noeda
