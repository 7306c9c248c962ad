#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#include "model/app_preferences.h"
#include "model/in_memory_defaults_store.h"
#include "runtime/manual_scheduler.h"
#include "ui/appearance.h"
#include "ui/browser_connections_presenter.h"
#include "ui/fake_browser_bridge.h"
#include "ui/fake_pasteboard.h"
#include "ui/preferences_presenter.h"
#include "ui/saved_render.h"

namespace noeda::ui {
namespace {

constexpr auto popoverScene = R"(
import QtQuick
import Noeda
Window {
    width: 380; height: 460
    property alias preferences: root.preferences
    property alias browsers: root.browsers
    RootPopoverView { id: root }
}
)";

// The popover's content as the host shows it, in an appearance, with the
// onboarding finished or not; saved as a PNG too when NOEDA_UI_RENDER_DIR
// names a folder, for a person to look at.
class PopoverRender : public ::testing::Test {
 protected:
  QImage render(bool launched, Appearance::Choice choice, const QString& name) {
    defaults.setBool(launched, AppPreferences::hasLaunchedBefore);
    Appearance::instance().setChoice(choice);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(popoverScene, QUrl());
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{"preferences", QVariant::fromValue(&presenter)},
                                               {"browsers", QVariant::fromValue(&browsers)}}));
    EXPECT_TRUE(object) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window) return {};
    window->show();
    QImage image = window->grabWindow();
    test::keepForLooking(image, name);
    Appearance::instance().setChoice(Appearance::Choice::followDesktop);
    return image;
  }

  static const Palette& paletteOf(Appearance::Choice choice) {
    return choice == Appearance::Choice::dark ? darkPalette() : lightPalette();
  }

  ManualScheduler scheduler{TimePoint{}};
  InMemoryDefaultsStore defaults;
  PreferencesPresenter presenter{defaults, scheduler};
  test::FakeBrowserBridge bridge{{"chromium"}};
  test::FakePasteboard pasteboard;
  // One browser of each state, the welcome's longest lines.
  BrowserConnectionsPresenter browsers{
      {{"Chromium", BrowserFamily::chromium, {"chromium"}, "chrome://extensions", false, "", ""},
       {"Firefox ESR", BrowserFamily::firefox, {"firefox-esr"}, "about:addons", true, "", ""}},
      bridge,
      pasteboard,
      {}};
};

const std::pair<Appearance::Choice, const char*> appearances[] = {
    {Appearance::Choice::light, "light"}, {Appearance::Choice::dark, "dark"}};

TEST_F(PopoverRender, TheWelcomeEndsInAFullWidthButtonOnTheWindowBackground) {
  for (const auto& [choice, appearance] : appearances) {
    const QImage image = render(false, choice, QStringLiteral("onboarding-%1.png").arg(appearance));
    ASSERT_EQ(image.size(), QSize(380, 460));
    const Palette& palette = paletteOf(choice);
    // The button sits on the bottom padding of 20, from edge padding to edge padding.
    const int buttonRow = 460 - 20 - 5;
    EXPECT_EQ(image.pixelColor(24, buttonRow).rgb(), palette.color(NamedColor::blue).rgb())
        << appearance;
    EXPECT_EQ(image.pixelColor(380 - 24, buttonRow).rgb(), palette.color(NamedColor::blue).rgb())
        << appearance;
    EXPECT_EQ(image.pixelColor(10, buttonRow).rgb(), palette.windowBackground.rgb()) << appearance;
    EXPECT_EQ(image.pixelColor(5, 5).rgb(), palette.windowBackground.rgb()) << appearance;
  }
}

TEST_F(PopoverRender, TheDashboardHeaderStandsOnTheControlBackground) {
  for (const auto& [choice, appearance] : appearances) {
    const QImage image = render(true, choice, QStringLiteral("dashboard-%1.png").arg(appearance));
    ASSERT_EQ(image.size(), QSize(380, 460));
    const Palette& palette = paletteOf(choice);
    EXPECT_EQ(image.pixelColor(370, 3).rgb(), palette.controlBackground.rgb()) << appearance;
    // Under the header and its divider, the column's padding shows the window.
    EXPECT_EQ(image.pixelColor(4, 60).rgb(), palette.windowBackground.rgb()) << appearance;
  }
}

}  // namespace
}  // namespace noeda::ui
