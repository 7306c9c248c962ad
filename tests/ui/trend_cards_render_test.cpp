#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#include "model/in_memory_defaults_store.h"
#include "runtime/manual_scheduler.h"
#include "runtime/published.h"
#include "ui/appearance.h"
#include "ui/history_presenter.h"
#include "ui/saved_render.h"

namespace noeda::ui {
namespace {

// The four trend cards in the dashboard's column, 360 wide on a 380 window.
constexpr auto trendScene = R"(
import QtQuick
import Noeda
Window {
    id: scene
    width: 380; height: column.height + 20
    property HistoryPresenter presenter
    color: Appearance.windowBackground
    Column {
        id: column
        x: 10; y: 10; width: 360
        spacing: 8
        VelocityChartCard { objectName: "velocityCard"; width: parent.width; presenter: scene.presenter }
        WeeklyChartCard { width: parent.width; presenter: scene.presenter }
        DailyHistoryCard { width: parent.width; presenter: scene.presenter }
        TrendsCard { width: parent.width; presenter: scene.presenter }
    }
}
)";

// In drawing order, which is the Repeater's order.
void itemsNamed(QQuickItem* item, const QString& name, QList<QQuickItem*>& found) {
  if (item->objectName() == name) found.append(item);
  for (QQuickItem* child : item->childItems()) itemsNamed(child, name, found);
}

class TrendCardsRender : public ::testing::Test {
 protected:
  // Saved as a PNG too when NOEDA_UI_RENDER_DIR names a folder, for a person
  // to look at. Returns the image and where the tallest velocity bar is.
  QImage render(Appearance::Choice choice, const QString& name, QPointF* tallestBar = nullptr) {
    Appearance::instance().setChoice(choice);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(trendScene, QUrl());
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{"presenter", QVariant::fromValue(&presenter)}}));
    EXPECT_TRUE(object) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window) return {};
    window->show();
    // The first frame lays the cards out; the window then takes their height.
    window->grabWindow();
    QCoreApplication::processEvents();
    if (tallestBar) {
      QList<QQuickItem*> bars;
      itemsNamed(window->contentItem(), "velocityBar", bars);
      if (!bars.isEmpty()) {
        QQuickItem* bar = bars.back();
        *tallestBar = bar->mapToScene({bar->width() / 2, bar->height() / 2});
      }
    }
    QImage image = window->grabWindow();
    test::keepForLooking(image, name);
    Appearance::instance().setChoice(Appearance::Choice::followDesktop);
    return image;
  }

  void fill() {
    buckets = std::vector<HourBucket>{{8, "8 AM", 0},     {9, "9 AM", 0},     {10, "10 AM", 120},
                                      {11, "11 AM", 600}, {12, "12 PM", 300}, {13, "1 PM", 0},
                                      {14, "2 PM", 40},   {15, "3 PM", 1200}};
    weekly = std::vector<WeeklyBar>{
        {"Wed", 14000, false}, {"Thu", 21000, false},   {"Fri", 9000, false},  {"Sat", 3000, false},
        {"Sun", 11000, false}, {"Yest.", 24000, false}, {"Today", 18000, true}};
    peakHour = PeakHour{10, "10 AM"};
    days = std::vector<HistoryDay>{{{}, "Today", 18000, true}, {{}, "Yest.", 24000, false},
                                   {{}, "Sun", 11000, false},  {{}, "Sat", 3000, false},
                                   {{}, "Fri", 9000, false},   {{}, "Thu", 21000, false},
                                   {{}, "Wed", 14000, false},  {{}, "Tue", 30000, false}};
    weekOverWeek = WeekOverWeek{100000, 70422, 0.42};
    peakDay = std::string("Monday");
  }

  ManualScheduler scheduler{TimePoint{}};
  InMemoryDefaultsStore defaults;
  Published<std::vector<HourBucket>> buckets;
  Published<std::vector<WeeklyBar>> weekly;
  Published<std::optional<PeakHour>> peakHour;
  Published<std::vector<HistoryDay>> days;
  Published<std::optional<WeekOverWeek>> weekOverWeek;
  Published<std::optional<std::string>> peakDay;
  HistoryPresenter presenter{
      {buckets, weekly, peakHour, days, weekOverWeek, peakDay}, defaults, scheduler};
};

const std::pair<Appearance::Choice, const char*> appearances[] = {
    {Appearance::Choice::light, "light"}, {Appearance::Choice::dark, "dark"}};

// The busiest hour is drawn in the named purple at 85 % over the card.
TEST_F(TrendCardsRender, TheBusiestHourIsTranslucentPurpleOnTheCard) {
  fill();
  for (const auto& [choice, appearance] : appearances) {
    QPointF bar;
    const QImage image = render(choice, QStringLiteral("trend-cards-%1.png").arg(appearance), &bar);
    ASSERT_FALSE(image.isNull());
    const Palette& palette = choice == Appearance::Choice::dark ? darkPalette() : lightPalette();
    const QColor purple = palette.color(NamedColor::purple);
    const QColor card = palette.controlBackground;
    const auto mix = [](int over, int under) { return qRound(0.85 * over + 0.15 * under); };
    const QColor drawn = image.pixelColor(bar.toPoint());
    EXPECT_NEAR(drawn.red(), mix(purple.red(), card.red()), 2) << appearance;
    EXPECT_NEAR(drawn.green(), mix(purple.green(), card.green()), 2) << appearance;
    EXPECT_NEAR(drawn.blue(), mix(purple.blue(), card.blue()), 2) << appearance;
  }
}

// Before the first history computation every card stands in its empty state,
// shorter than with a full history.
TEST_F(TrendCardsRender, EmptyCardsAreShorterThanFullOnes) {
  for (const auto& [choice, appearance] : appearances) {
    const QImage empty = render(choice, QStringLiteral("trend-cards-empty-%1.png").arg(appearance));
    ASSERT_FALSE(empty.isNull());
    EXPECT_EQ(empty.width(), 380);
    EXPECT_GT(empty.height(), 200) << "the chart area keeps its height";
  }
  const int emptyHeight = render(Appearance::Choice::light, QString()).height();
  fill();
  EXPECT_GT(render(Appearance::Choice::light, QString()).height(), emptyHeight);
}

}  // namespace
}  // namespace noeda::ui
