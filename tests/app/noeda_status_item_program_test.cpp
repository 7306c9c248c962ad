// The real program's panel item as a panel sees it: registered with a real
// StatusNotifierWatcher, read and driven over the private session bus with
// gdbus, its popover on the X display; and without a watcher, its icon
// docked in a real XEmbed system tray.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/noeda_program_fixture.h"
#include "app/status_item_client.h"
#include "model/app_version.h"
#include "model/format.h"
#include "platform/dbus/status_notifier_watcher.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::contains;
using test::Environment;
using test::kEditorEntry;
using test::kEditorID;
using test::kPastOneStep;
using test::kScratchEntry;
using test::kScratchID;
using test::MenuEntry;
using test::noeda;
using test::waitUntil;

MenuEntry separator(int id) { return {id, {{"type", "'separator'"}}}; }

MenuEntry action(int id, const std::string& label, const char* shortcut = nullptr,
                 bool enabled = true) {
  MenuEntry entry{id, {{"label", "'" + label + "'"}, {"enabled", enabled ? "true" : "false"}}};
  if (shortcut) entry.properties["shortcut"] = shortcut;
  return entry;
}

// The X server's view of the program's windows, asked as another client
// would ask it.
class XWindows {
 public:
  struct Shown {
    std::uint32_t window = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string name;
  };

  explicit XWindows(const std::string& display)
      : connection_(xcb_connect(display.c_str(), nullptr)) {}
  ~XWindows() { xcb_disconnect(connection_); }
  XWindows(const XWindows&) = delete;
  XWindows& operator=(const XWindows&) = delete;

  bool connected() const { return xcb_connection_has_error(connection_) == 0; }

  // The mapped windows whose _NET_WM_PID is `pid`, anywhere in the tree (a
  // window manager reparents top-level windows, a tray its icons), with
  // their place on the screen.
  std::vector<Shown> shownWindowsOf(pid_t pid) {
    std::vector<Shown> shown;
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    for (const xcb_window_t window : allWindows()) {
      if (!viewable(window) || cardinal(window, pidAtom) != static_cast<std::uint32_t>(pid)) {
        continue;
      }
      Shown entry{window, 0, 0, 0, 0, utf8(window, atom("_NET_WM_NAME"))};
      if (auto* geometry =
              xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr)) {
        entry.width = geometry->width;
        entry.height = geometry->height;
        std::free(geometry);
      }
      if (auto* place = xcb_translate_coordinates_reply(
              connection_, xcb_translate_coordinates(connection_, window, root(), 0, 0), nullptr)) {
        entry.x = place->dst_x;
        entry.y = place->dst_y;
        std::free(place);
      }
      shown.push_back(entry);
    }
    return shown;
  }

  // The window that owns the system tray's selection for the screen.
  std::optional<std::uint32_t> trayOwner() {
    auto* reply = xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atom("_NET_SYSTEM_TRAY_S0")), nullptr);
    const xcb_window_t owner = reply != nullptr ? reply->owner : xcb_window_t{XCB_NONE};
    std::free(reply);
    return owner == XCB_NONE ? std::nullopt : std::optional<std::uint32_t>(owner);
  }

  // The program's mapped window that sits in a window of the tray's own
  // client: the tray took it in. A client's windows share the bits of their
  // ids outside the server's resource mask.
  std::optional<Shown> dockedIcon(pid_t pid) {
    const auto owner = trayOwner();
    if (!owner) return std::nullopt;
    const std::uint32_t mask = xcb_get_setup(connection_)->resource_id_mask;
    for (const Shown& window : shownWindowsOf(pid)) {
      const auto parent = parentOf(window.window);
      if (parent && (*parent & ~mask) == (*owner & ~mask)) return window;
    }
    return std::nullopt;
  }

 private:
  xcb_window_t root() const {
    return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }

  xcb_atom_t atom(const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

  std::vector<xcb_window_t> children(xcb_window_t window, xcb_window_t* parent = nullptr) {
    std::vector<xcb_window_t> out;
    auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
    if (tree == nullptr) return out;
    const xcb_window_t* first = xcb_query_tree_children(tree);
    out.assign(first, first + xcb_query_tree_children_length(tree));
    if (parent) *parent = tree->parent;
    std::free(tree);
    return out;
  }

  std::optional<xcb_window_t> parentOf(xcb_window_t window) {
    xcb_window_t parent = XCB_NONE;
    children(window, &parent);
    return parent == XCB_NONE ? std::nullopt : std::optional<xcb_window_t>(parent);
  }

  std::vector<xcb_window_t> allWindows() {
    std::vector<xcb_window_t> all;
    std::vector<xcb_window_t> pending{root()};
    while (!pending.empty()) {
      const xcb_window_t window = pending.back();
      pending.pop_back();
      for (const xcb_window_t child : children(window)) {
        all.push_back(child);
        pending.push_back(child);
      }
    }
    return all;
  }

  bool viewable(xcb_window_t window) {
    auto* attributes = xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const bool mapped = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return mapped;
  }

  std::optional<std::uint32_t> cardinal(xcb_window_t window, xcb_atom_t property) {
    auto* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    std::optional<std::uint32_t> value;
    if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
      value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    }
    std::free(reply);
    return value;
  }

  std::string utf8(xcb_window_t window, xcb_atom_t property) {
    auto* reply = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr);
    std::string value;
    if (reply != nullptr) {
      value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                   static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return value;
  }

  xcb_connection_t* connection_;
};

class NoedaStatusItemTest : public test::NoedaProgramFixture {
 protected:
  void SetUp() override {
    NoedaProgramFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!test::onPath("gdbus")) GTEST_SKIP() << "gdbus is not installed";
    if (!test::StatusNotifierWatcher::installed()) {
      GTEST_SKIP() << test::StatusNotifierWatcher::program << " is not installed";
    }
    seedSettings();
    watcher_ = std::make_unique<test::StatusNotifierWatcher>(bus_->busAddress());
    panel_ = std::make_unique<test::StatusItemClient>(bus_->busAddress());
  }

  // With its debug lines, which a failure prints with the rest of its output.
  Environment programEnvironment() const {
    Environment environment = this->environment();
    environment["NOEDA_DEBUG"] = "1";
    return environment;
  }

  std::unique_ptr<test::StatusNotifierWatcher> watcher_;
  std::unique_ptr<test::StatusItemClient> panel_;
};

TEST_F(NoedaStatusItemTest, ShowsTheCountOnItsItemAndQuitsFromItsMenuHandingTheTimeOver) {
  const auto windows = openEditorInFrontOfScratch();
  ASSERT_TRUE(windows);
  ASSERT_TRUE(watcher_->start());

  const std::time_t startedAt = std::time(nullptr);
  ChildProcess program(noeda(), programEnvironment());
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(panel_->waitForRegisteredItem(program.pid())) << program.output();

  // What a host reads of the item before anything is counted.
  const std::vector<std::pair<const char*, const char*>> properties = {
      {"Title", "'Noeda Tracker'"},
      {"Id", "'com.noeda.Noeda'"},
      {"Category", "'ApplicationStatus'"},
      {"Status", "'Active'"},
      {"ItemIsMenu", "false"},
      {"XAyatanaLabel", "' 0 '"},
      {"XAyatanaLabelGuide", "' 000.0k '"},
  };
  for (const auto& [name, value] : properties) {
    EXPECT_EQ(panel_->itemProperty(name), value) << name;
  }
  EXPECT_EQ(panel_->toolTip(),
            std::make_pair(std::string("Noeda"),
                           std::string("0 tokens today \xC2\xB7 0% of the daily baseline")));

  // Top to bottom, with no update entry while no update is known.
  const std::string ellipsis = "\xE2\x80\xA6";
  const std::vector<MenuEntry> expectedMenu = {
      action(1, "Noeda " + std::string(AppVersion::displayString), nullptr, false),
      separator(2),
      action(3, "Dashboard"),
      action(4, "Preferences" + ellipsis, "[['Control', 'comma']]"),
      separator(5),
      action(6, "Copy Summary"),
      action(7, "Export CSV" + ellipsis),
      separator(8),
      action(9, "Reset Today"),
      separator(10),
      action(11, "Send Feedback"),
      separator(12),
      action(13, "Quit", "[['Control', 'q']]"),
  };
  const std::vector<MenuEntry> shownMenu = panel_->menu();
  ASSERT_EQ(shownMenu, expectedMenu);

  // A step in the editor, then the switch hands its time over and the
  // label follows the day's total.
  std::this_thread::sleep_for(kPastOneStep);
  ASSERT_TRUE(display_->activate(windows->scratch));
  std::string label;
  ASSERT_TRUE(waitUntil([&] {
    label = panel_->itemProperty("XAyatanaLabel").value_or("");
    return !label.empty() && label != "' 0 '";
  })) << program.output();
  const auto [title, body] = panel_->toolTip();
  EXPECT_EQ(title, "Noeda");

  // A step in the second window, which only the quit hands over.
  std::this_thread::sleep_for(kPastOneStep);
  const int quit = shownMenu.back().id;
  const auto clicked = panel_->click(quit);
  ASSERT_EQ(clicked.exitStatus, 0) << clicked.output;
  const auto status = program.waitForExitWithin(20s);
  ASSERT_TRUE(status) << "still running after Quit";
  EXPECT_EQ(*status, 0) << program.output();

  const auto sessions = storedSessions(startedAt);
  ASSERT_TRUE(sessions) << "no day stored";
  const auto tokensOf = [&](const char* app) {
    return std::accumulate(sessions->begin(), sessions->end(), std::int64_t{0},
                           [&](std::int64_t sum, const ActivitySession& session) {
                             return session.appBundleID == app ? sum + session.weightedTokens()
                                                               : sum;
                           });
  };
  const std::int64_t editorTokens = tokensOf(kEditorID);
  ASSERT_GT(editorTokens, 0) << encodeSessions(*sessions);
  EXPECT_EQ(label, "' " + formatK(editorTokens) + " '");
  EXPECT_TRUE(body.starts_with(formatK(editorTokens) + " tokens today")) << body;
  EXPECT_GT(tokensOf(kScratchID), 0) << encodeSessions(*sessions);
}

TEST_F(NoedaStatusItemTest, ActivateTogglesThePopoverAndANewWatcherGetsTheItemAgain) {
  ASSERT_TRUE(watcher_->start());
  ChildProcess program(noeda(), programEnvironment());
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(panel_->waitForRegisteredItem(program.pid())) << program.output();
  XWindows windows(display_->display());
  ASSERT_TRUE(windows.connected());
  const auto shown = [&] { return windows.shownWindowsOf(program.pid()); };

  // Centred under the point the host gives, as for a panel at the top.
  const auto opened = panel_->callItem("Activate", {"500", "40"});
  ASSERT_EQ(opened.exitStatus, 0) << opened.output;
  std::vector<XWindows::Shown> popovers;
  ASSERT_TRUE(waitUntil([&] {
    popovers = shown();
    return !popovers.empty();
  })) << program.output();
  ASSERT_EQ(popovers.size(), 1u);
  EXPECT_EQ(popovers[0].name, "Noeda");
  EXPECT_EQ(popovers[0].width, 380);
  EXPECT_EQ(popovers[0].height, 460);
  EXPECT_EQ(popovers[0].x, 500 - 380 / 2);
  EXPECT_EQ(popovers[0].y, 40);

  const auto closed = panel_->callItem("Activate", {"500", "40"});
  ASSERT_EQ(closed.exitStatus, 0) << closed.output;
  EXPECT_TRUE(waitUntil([&] { return shown().empty(); })) << "the popover is still shown";

  // The panel restarts: the item goes to the new watcher by itself.
  const std::string first = panel_->item();
  watcher_->stop();
  ASSERT_TRUE(watcher_->start());
  ASSERT_TRUE(panel_->waitForRegisteredItem(program.pid())) << program.output();
  EXPECT_EQ(panel_->item(), first);
  EXPECT_EQ(panel_->itemProperty("Title"), "'Noeda Tracker'");
}

// At login the panel may come up after the program: the tray stands in
// until a watcher appears, which then gets the item.
TEST_F(NoedaStatusItemTest, WithoutAWatcherItsIconDocksInTheTrayUntilAWatcherAppears) {
  if (!test::onPath("wmdocker")) GTEST_SKIP() << "wmdocker is not installed";
  ChildProcess tray({"wmdocker"}, display_->environment());
  ASSERT_TRUE(tray.started());
  XWindows windows(display_->display());
  ASSERT_TRUE(windows.connected());
  ASSERT_TRUE(waitUntil([&] { return windows.trayOwner().has_value(); }))
      << "the tray did not take its selection";

  ChildProcess program(noeda(), programEnvironment());
  ASSERT_TRUE(program.started());
  std::optional<XWindows::Shown> icon;
  ASSERT_TRUE(waitUntil(
      [&] {
        icon = windows.dockedIcon(program.pid());
        return icon.has_value();
      },
      30s))
      << program.output();
  // The line comes just after the icon is shown, and may reach us after it.
  EXPECT_TRUE(waitUntil([&] {
    return contains(program.output(), "shell: status item on the system tray");
  })) << program.output();

  // A click on the icon opens the popover under the pointer.
  ASSERT_TRUE(display_->run({"mousemove", std::to_string(icon->x + icon->width / 2),
                             std::to_string(icon->y + icon->height / 2), "click", "1"}));
  EXPECT_TRUE(waitUntil([&] {
    const auto shown = windows.shownWindowsOf(program.pid());
    return std::any_of(shown.begin(), shown.end(), [](const XWindows::Shown& window) {
      return window.width == 380 && window.height == 460;
    });
  })) << program.output();

  ASSERT_TRUE(watcher_->start());
  ASSERT_TRUE(panel_->waitForRegisteredItem(program.pid())) << program.output();
  EXPECT_EQ(panel_->itemProperty("XAyatanaLabel"), "' 0 '");
  EXPECT_TRUE(waitUntil([&] { return !windows.dockedIcon(program.pid()).has_value(); }))
      << "the tray icon stayed beside the item";
}

}  // namespace
}  // namespace noeda
