#include <gtest/gtest.h>

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#include "model/in_memory_defaults_store.h"
#include "runtime/published.h"
#include "store/load_metrics.h"
#include "tracking/work_mode.h"
#include "ui/appearance.h"
#include "ui/day_store_presenter.h"
#include "ui/saved_render.h"
#include "ui/today_values.h"
#include "ui/trackers_presenter.h"

namespace noeda::ui {
namespace {

// Today's five items as the dashboard's column lays them out.
constexpr auto todayScene = R"(
import QtQuick
import Noeda
Window {
    id: window
    property DayStorePresenter day
    property TrackersPresenter trackers
    width: 380; height: 540
    color: Appearance.windowBackground
    Column {
        id: column
        x: 10; y: 10; width: 360
        spacing: 8
        CurrentActivityCard { width: parent.width; trackers: window.trackers }
        TotalTokensCard { width: parent.width; day: window.day }
        TokenBreakdownCard { width: parent.width; day: window.day }
        Row {
            width: parent.width
            spacing: 8
            TemperatureCard {
                objectName: "temperatureCard"
                width: (parent.width - 8) / 2; day: window.day
            }
            SaturationCard {
                objectName: "saturationCard"
                width: (parent.width - 8) / 2; day: window.day
            }
        }
        SessionModeCard { width: parent.width; trackers: window.trackers }
    }
}
)";

class TodayCardsRender : public ::testing::Test {
 protected:
  // Renders the cards in an appearance; saved as a PNG too when
  // NOEDA_UI_RENDER_DIR names a folder, for a person to look at.
  QImage render(Appearance::Choice choice, const QString& name) {
    Appearance::instance().setChoice(choice);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(todayScene, QUrl());
    window_.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
        {{"day", QVariant::fromValue(&today.day)},
         {"trackers", QVariant::fromValue(&today.trackers)}})));
    EXPECT_TRUE(window_) << component.errorString().toStdString();
    if (!window_) return {};
    window_->show();
    QImage image = window_->grabWindow();
    test::keepForLooking(image, name);
    return image;
  }

  void TearDown() override {
    window_.reset();
    Appearance::instance().setChoice(Appearance::Choice::followDesktop);
  }

  // The centre of a gauge's fill, in the window.
  QPoint fillCentre(const char* card) {
    auto* item = window_->findChild<QQuickItem*>(QString::fromUtf8(card));
    EXPECT_TRUE(item) << card;
    if (!item) return {};
    auto* fill = item->findChild<QQuickItem*>(QStringLiteral("fill"));
    EXPECT_TRUE(fill) << card;
    if (!fill) return {};
    return fill->mapToScene(QPointF(fill->width() / 2, fill->height() / 2)).toPoint();
  }

  void fillDay() {
    today.total = 18000;
    today.byType = TokensByType{{TokenType::reasoning, 7200},
                                {TokenType::output, 5400},
                                {TokenType::input, 3600},
                                {TokenType::ai, 2700}};
    today.velocity = 2350;
    today.app = "Terminal";
    today.type = TokenType::reasoning;
    today.rate = 40;
    today.mode = WorkMode::coding;
    today.switches = 1;
    today.project = "noeda";
  }

  TodayValues today;
  std::unique_ptr<QQuickWindow> window_;
};

const std::pair<Appearance::Choice, const char*> appearances[] = {
    {Appearance::Choice::light, "light"}, {Appearance::Choice::dark, "dark"}};

TEST_F(TodayCardsRender, AWorkingDayPaintsTheSaturationInItsLevelsColour) {
  fillDay();
  for (const auto& [choice, appearance] : appearances) {
    const QImage image = render(choice, QStringLiteral("today-cards-%1.png").arg(appearance));
    ASSERT_FALSE(image.isNull());
    const QPoint centre = fillCentre("saturationCard");
    EXPECT_EQ(image.pixelColor(centre).rgb(), Appearance::instance().orange().rgb()) << appearance;
  }
}

// The temperature's fill runs from blue at its leading end towards red.
TEST_F(TodayCardsRender, TheTemperatureFillIsAGradientOverItsFilledPart) {
  fillDay();
  const QImage image = render(Appearance::Choice::light, QStringLiteral("today-cards-light.png"));
  ASSERT_FALSE(image.isNull());
  auto* card = window_->findChild<QQuickItem*>(QStringLiteral("temperatureCard"));
  ASSERT_TRUE(card);
  auto* fill = card->findChild<QQuickItem*>(QStringLiteral("fill"));
  ASSERT_TRUE(fill);
  const int y = qRound(fill->mapToScene(QPointF(0, fill->height() / 2)).y());
  const int left = qRound(fill->mapToScene(QPointF(3, 0)).x());
  const int right = qRound(fill->mapToScene(QPointF(fill->width() - 4, 0)).x());
  const QColor start = image.pixelColor(left, y);
  const QColor end = image.pixelColor(right, y);
  EXPECT_GT(start.blue(), start.red());
  EXPECT_GT(end.red(), end.blue());
}

TEST_F(TodayCardsRender, AFreshDayShowsEveryCardEmpty) {
  for (const auto& [choice, appearance] : appearances) {
    const QImage image = render(choice, QStringLiteral("today-cards-fresh-%1.png").arg(appearance));
    ASSERT_FALSE(image.isNull());
    // The four-point stub of the saturation gauge is there, in green.
    EXPECT_EQ(image.pixelColor(fillCentre("saturationCard")).rgb(),
              Appearance::instance().green().rgb())
        << appearance;
  }
}

}  // namespace
}  // namespace noeda::ui
