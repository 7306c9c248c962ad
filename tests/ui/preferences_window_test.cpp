#include "ui/preferences_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include "model/app_preferences.h"
#include "model/in_memory_defaults_store.h"
#include "runtime/manual_scheduler.h"
#include "ui/appearance.h"
#include "ui/browser_connections_presenter.h"
#include "ui/fake_browser_bridge.h"
#include "ui/fake_login_item.h"
#include "ui/fake_pasteboard.h"
#include "ui/login_item_presenter.h"
#include "ui/preferences_presenter.h"
#include "ui/saved_render.h"

namespace noeda::ui {
namespace {

namespace keys = AppPreferences;

class PreferencesWindowTest : public ::testing::Test {
 protected:
  ManualScheduler scheduler{TimePoint{}};
  InMemoryDefaultsStore defaults;
  test::FakeLoginItem loginItem;
  PreferencesPresenter preferences{defaults, scheduler};
  LoginItemPresenter loginItemPresenter{loginItem};
  test::FakeBrowserBridge bridge;
  test::FakePasteboard pasteboard;
  BrowserConnectionsPresenter browsers{
      {{"Chromium", BrowserFamily::chromium, {"chromium"}, "chrome://extensions", false, "", ""},
       {"Firefox ESR", BrowserFamily::firefox, {"firefox-esr"}, "about:addons", true, "", ""},
       {"Brave",
        BrowserFamily::chromium,
        {"brave-browser"},
        "brave://extensions",
        false,
        "",
        "cannot create /home/u/.config/BraveSoftware/Brave-Browser/NativeMessagingHosts: "
        "Permission denied"}},
      bridge,
      pasteboard,
      {QStringLiteral("/usr/share/noeda/browser-extension"),
       QStringLiteral("/usr/share/noeda/browser-extension-firefox.xpi")}};
  PreferencesWindow host{preferences, loginItemPresenter};

  PreferencesWindowTest() {
    host.setBrowserConnections(&browsers);
    bridge.connected = {"chromium"};
  }

  QQuickItem* view() const { return host.window()->rootObject(); }
};

TEST_F(PreferencesWindowTest, IsMadeOnFirstShowAndKeptWithItsTab) {
  EXPECT_EQ(host.window(), nullptr);
  host.show();
  QQuickView* window = host.window();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(window->title(), "Noeda");
  EXPECT_EQ(window->size(), PreferencesWindow::contentSize);
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";

  view()->setProperty("selectedTab", 2);
  window->close();
  EXPECT_FALSE(window->isVisible());
  host.show();
  EXPECT_EQ(host.window(), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(view()->property("selectedTab").toInt(), 2);
}

TEST_F(PreferencesWindowTest, CtrlCommaAndCtrlQAreHandedOn) {
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(host.window()));
  QSignalSpy preferencesWanted(&host, &PreferencesWindow::preferencesRequested);
  QSignalSpy quitWanted(&host, &PreferencesWindow::quitRequested);
  QTest::keyClick(host.window(), Qt::Key_Comma, Qt::ControlModifier);
  QTest::keyClick(host.window(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(preferencesWanted.count(), 1);
  EXPECT_EQ(quitWanted.count(), 1);
}

// Each tab in each appearance, with every detail row open; saved as PNGs
// when NOEDA_UI_RENDER_DIR names a folder, for a person to look at.
TEST_F(PreferencesWindowTest, EveryTabDrawsOnTheWindowBackground) {
  for (std::string_view key : {keys::proAlertEnabled, keys::proTempAlertEnabled,
                               keys::proEndOfDayEnabled, keys::proDailyGoalEnabled}) {
    defaults.setBool(true, key);
  }
  loginItem.current = LoginItemStatus::enabled;
  host.show();
  for (auto [choice, name] : {std::pair{Appearance::Choice::light, "light"},
                              std::pair{Appearance::Choice::dark, "dark"}}) {
    Appearance::instance().setChoice(choice);
    for (int tab = 0; tab < 3; ++tab) {
      view()->setProperty("selectedTab", tab);
      const QImage image = host.window()->grabWindow();
      ASSERT_EQ(image.size(), PreferencesWindow::contentSize);
      EXPECT_EQ(image.pixelColor(2, image.height() - 2).rgb(),
                Appearance::instance().windowBackground().rgb())
          << name << " tab " << tab;
      test::keepForLooking(image, QStringLiteral("preferences-%1-%2.png").arg(tab).arg(name));
    }
    // The System tab's browser rows, scrolled to their end.
    QQuickItem* page = view()->findChild<QQuickItem*>(QStringLiteral("systemPage"));
    while (page && !page->inherits("QQuickFlickable")) page = page->parentItem();
    ASSERT_NE(page, nullptr);
    const qreal end = page->property("contentHeight").toReal() - page->height();
    page->setProperty("contentY", std::max<qreal>(0, end));
    test::keepForLooking(host.window()->grabWindow(),
                         QStringLiteral("preferences-2-end-%1.png").arg(name));
    page->setProperty("contentY", 0);
  }
  Appearance::instance().setChoice(Appearance::Choice::followDesktop);
}

}  // namespace
}  // namespace noeda::ui
