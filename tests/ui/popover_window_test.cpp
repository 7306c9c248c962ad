#include "ui/popover_window.h"

#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/app_preferences.h"
#include "model/in_memory_defaults_store.h"
#include "platform/qt/qt_scheduler.h"
#include "popover_window_test_display.h"
#include "support/child_process.h"
#include "ui/preferences_presenter.h"

namespace noeda::ui {
namespace {

xcb_connection_t* connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char* name) {
  const auto cookie = xcb_intern_atom(connection(), 0, std::strlen(name), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection(), cookie, nullptr);
  const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return value;
}

// A window property of 32-bit items (atoms, windows) as the server has it.
std::vector<std::uint32_t> property(xcb_window_t window, const char* name, xcb_atom_t type) {
  const auto cookie = xcb_get_property(connection(), 0, window, atom(name), type, 0, 64);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection(), cookie, nullptr);
  std::vector<std::uint32_t> values;
  if (reply && reply->format == 32) {
    const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    values.assign(first, first + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return values;
}

xcb_window_t rootWindow() {
  return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

bool contains(const std::vector<std::uint32_t>& values, std::uint32_t value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

class PopoverWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::whyNoPopoverDisplay.empty()) {
      if (!test::onPath("Xvfb")) GTEST_SKIP() << test::whyNoPopoverDisplay;
      FAIL() << "no X display: " << test::whyNoPopoverDisplay;
    }
    scheduler = std::make_unique<QtScheduler>();
    presenter = std::make_unique<PreferencesPresenter>(defaults, *scheduler);
    popover = std::make_unique<PopoverWindow>(*presenter);
  }

  // Opens the popover and waits until the window manager has it in front.
  void open(std::optional<QPoint> near) {
    popover->toggle(near);
    ASSERT_TRUE(popover->window());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->window()));
    const auto window = static_cast<std::uint32_t>(popover->window()->winId());
    EXPECT_TRUE(QTest::qWaitFor([&] {
      return property(rootWindow(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW) ==
             std::vector<std::uint32_t>{window};
    }));
  }

  bool managed(std::uint32_t window) const {
    return contains(property(rootWindow(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW), window);
  }

  std::vector<std::uint32_t> states() const {
    return property(static_cast<xcb_window_t>(popover->window()->winId()), "_NET_WM_STATE",
                    XCB_ATOM_ATOM);
  }

  InMemoryDefaultsStore defaults;
  std::unique_ptr<QtScheduler> scheduler;
  std::unique_ptr<PreferencesPresenter> presenter;
  std::unique_ptr<PopoverWindow> popover;
};

TEST_F(PopoverWindowTest, OpensOnlyWhenAskedOutOfTaskbarAndPagerAndClosesOnlyByToggle) {
  EXPECT_EQ(popover->window(), nullptr) << "nothing is made before the first opening";

  for (int opening = 0; opening < 2; ++opening) {
    open(QPoint(600, 30));
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(popover->window()->size(), QSize(380, 460));
    EXPECT_EQ(popover->window()->position(), QPoint(600 - 190, 30));
    // Every mapping: the manager drops the states when the window goes.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      return contains(states(), atom("_NET_WM_STATE_SKIP_TASKBAR")) &&
             contains(states(), atom("_NET_WM_STATE_SKIP_PAGER"));
    })) << opening;
    const auto window = static_cast<std::uint32_t>(popover->window()->winId());

    popover->toggle(QPoint(600, 30));
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(popover->window(), nullptr) << "a closed popover keeps no window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !managed(window); })) << "the manager let it go";
  }
}

TEST_F(PopoverWindowTest, StaysInsideTheScreenNearAnEdgeOrABottomPanel) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* where;
    QPoint near;
    QPoint expected;
  } cases[] = {
      {"top left corner", area.topLeft(), area.topLeft()},
      {"bottom right, as from a bottom panel", area.bottomRight(),
       area.bottomRight() - QPoint(380 - 1, 460 - 1)},
  };
  for (const auto& each : cases) {
    open(each.near);
    EXPECT_EQ(popover->window()->position(), each.expected) << each.where;
    popover->toggle(std::nullopt);
  }
}

// The menu's Dashboard entry and a second start give no point: the popover
// hangs from the panel nearest the pointer, at the pointer's x.
TEST_F(PopoverWindowTest, WithoutAPointItGoesAgainstTheEdgeNearestThePointer) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* where;
    QPoint pointer;
    QPoint expected;
  } cases[] = {
      {"upper half: under a top panel", QPoint(300, area.top() + 110),
       QPoint(300 - 190, area.top())},
      {"lower half: above a bottom panel", QPoint(300, area.bottom() - 110),
       QPoint(300 - 190, area.bottom() + 1 - 460)},
  };
  for (const auto& each : cases) {
    QCursor::setPos(each.pointer);
    QTest::qWait(50);
    open(std::nullopt);
    EXPECT_EQ(popover->window()->position(), each.expected) << each.where;
    popover->toggle(std::nullopt);
  }
}

TEST_F(PopoverWindowTest, PassesOnTheShortcutsAndTheEndOfTheWelcome) {
  QSignalSpy preferences(popover.get(), &PopoverWindow::preferencesRequested);
  QSignalSpy quit(popover.get(), &PopoverWindow::quitRequested);
  QSignalSpy onboarded(popover.get(), &PopoverWindow::onboardingComplete);
  open(QPoint(600, 30));

  QTest::keyClick(popover->window(), Qt::Key_Comma, Qt::ControlModifier);
  QTest::keyClick(popover->window(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(preferences.count(), 1);
  EXPECT_EQ(quit.count(), 1);

  QTest::keyClick(popover->window(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(onboarded.count(), 1);
  EXPECT_TRUE(defaults.boolForKey(AppPreferences::hasLaunchedBefore));
}

}  // namespace
}  // namespace noeda::ui
