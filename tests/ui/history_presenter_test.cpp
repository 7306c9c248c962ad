#include "ui/history_presenter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVariantMap>

#include "model/app_preferences.h"
#include "model/in_memory_defaults_store.h"
#include "runtime/manual_scheduler.h"
#include "runtime/published.h"

namespace noeda::ui {
namespace {

class HistoryPresenterTest : public ::testing::Test {
 protected:
  void setBuckets(std::initializer_list<std::int64_t> tokens) {
    std::vector<HourBucket> list;
    for (auto value : tokens) list.push_back({0, "3 PM", value});
    buckets = list;
  }
  QVariantMap hourly(int index) const { return presenter.hourlyBars().at(index).toMap(); }
  QVariantMap row(int index) const { return presenter.historyRows().at(index).toMap(); }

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

TEST_F(HistoryPresenterTest, BeforeTheFirstComputationEverythingIsEmpty) {
  EXPECT_TRUE(presenter.hourlyBars().isEmpty());
  EXPECT_TRUE(presenter.weeklyBars().isEmpty());
  EXPECT_TRUE(presenter.historyRows().isEmpty());
  EXPECT_EQ(presenter.peakHourText(), QString());
  EXPECT_FALSE(presenter.hasWeekOverWeek());
  EXPECT_EQ(presenter.changeText(), QString());
  EXPECT_EQ(presenter.heaviestDayText(), QString());
}

// Scale 1200: the largest bar is full, the others in proportion, none below
// the minimum, coloured by their ratio.
TEST_F(HistoryPresenterTest, HourlyBarsScaleByTheLargestBucket) {
  setBuckets({0, 0, 120, 600, 300, 0, 40, 1200});
  struct Expected {
    double ratio, height;
    const char* color;
    double opacity;
  };
  const Expected expected[] = {
      {0, 3, "green", 0.75},           {0, 3, "green", 0.75},     {0.1, 6.4, "green", 0.75},
      {0.5, 32, "blue", 0.75},         {0.25, 16, "green", 0.75}, {0, 3, "green", 0.75},
      {40.0 / 1200, 3, "green", 0.75}, {1, 64, "purple", 0.85},
  };
  ASSERT_EQ(presenter.hourlyBars().size(), 8);
  for (int i = 0; i < 8; ++i) {
    const auto bar = hourly(i);
    EXPECT_DOUBLE_EQ(bar["ratio"].toDouble(), expected[i].ratio) << i;
    EXPECT_DOUBLE_EQ(bar["height"].toDouble(), expected[i].height) << i;
    EXPECT_EQ(bar["color"].toString(), QString::fromLatin1(expected[i].color)) << i;
    EXPECT_DOUBLE_EQ(bar["opacity"].toDouble(), expected[i].opacity) << i;
    EXPECT_EQ(bar["label"].toString(), QStringLiteral("3 PM"));
  }
}

TEST_F(HistoryPresenterTest, AnIdleChartScalesByOne) {
  setBuckets({0, 0, 0});
  EXPECT_DOUBLE_EQ(hourly(0)["height"].toDouble(), 3);
  EXPECT_EQ(hourly(0)["color"].toString(), QStringLiteral("green"));
  setBuckets({1, 1, 0});
  EXPECT_DOUBLE_EQ(hourly(0)["height"].toDouble(), 64);
  EXPECT_EQ(hourly(0)["color"].toString(), QStringLiteral("purple"));
  EXPECT_DOUBLE_EQ(hourly(2)["height"].toDouble(), 3);
}

TEST_F(HistoryPresenterTest, HourlyLevelsChangeAtTheirBoundaries) {
  setBuckets({33, 34, 66, 67, 100});
  const char* colors[] = {"green", "blue", "blue", "purple", "purple"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(hourly(i)["color"].toString(), colors[i]) << i;
}

TEST_F(HistoryPresenterTest, WeeklyBarsMarkTodayDarkerWhateverItsHeight) {
  weekly = std::vector<WeeklyBar>{{"Mon", 900, false}, {"Yest.", 300, false}, {"Today", 0, true}};
  const auto bars = presenter.weeklyBars();
  ASSERT_EQ(bars.size(), 3);
  EXPECT_DOUBLE_EQ(bars[0].toMap()["height"].toDouble(), 60);
  EXPECT_DOUBLE_EQ(bars[1].toMap()["height"].toDouble(), 20);
  EXPECT_DOUBLE_EQ(bars[2].toMap()["height"].toDouble(), 3);
  EXPECT_DOUBLE_EQ(bars[0].toMap()["opacity"].toDouble(), 0.3);
  EXPECT_DOUBLE_EQ(bars[2].toMap()["opacity"].toDouble(), 0.9);
  EXPECT_EQ(bars[2].toMap()["label"].toString(), QStringLiteral("Today"));

  weekly = std::vector<WeeklyBar>{{"Today", 1, true}};
  EXPECT_DOUBLE_EQ(presenter.weeklyBars()[0].toMap()["height"].toDouble(), 60);
}

TEST_F(HistoryPresenterTest, ThePeakHourLineNeedsAPeakHour) {
  QSignalSpy changes(&presenter, &HistoryPresenter::weeklyChanged);
  peakHour = PeakHour{9, "9 AM"};
  EXPECT_EQ(presenter.peakHourText(), QStringLiteral("Peak hour: 9 AM"));
  peakHour = std::nullopt;
  EXPECT_EQ(presenter.peakHourText(), QString());
  EXPECT_EQ(changes.count(), 2);
}

// The level is the day's share of the daily baseline; the bar's length is
// its share of the list's largest day.
TEST_F(HistoryPresenterTest, HistoryLevelsFollowTheBaseline) {
  days = std::vector<HistoryDay>{{{}, "Today", 30000, true}, {{}, "Yest.", 7500, false}};
  EXPECT_EQ(row(0)["color"].toString(), QStringLiteral("red"));
  EXPECT_DOUBLE_EQ(row(0)["opacity"].toDouble(), 0.9);
  EXPECT_EQ(row(0)["tokensText"].toString(), QStringLiteral("30.0k"));
  EXPECT_DOUBLE_EQ(row(0)["ratio"].toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(row(1)["ratio"].toDouble(), 0.25);
  EXPECT_DOUBLE_EQ(row(1)["opacity"].toDouble(), 0.6);
  EXPECT_EQ(row(1)["color"].toString(), QStringLiteral("green"));

  QSignalSpy changes(&presenter, &HistoryPresenter::historyChanged);
  defaults.setInteger(50000, AppPreferences::dailyTokenBaseline);
  scheduler.runUntilIdle();
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(row(0)["color"].toString(), QStringLiteral("blue"));
}

TEST_F(HistoryPresenterTest, HistoryLevelsChangeAtTheirBoundaries) {
  defaults.setInteger(100, AppPreferences::dailyTokenBaseline);
  days =
      std::vector<HistoryDay>{{{}, "Today", 39, true}, {{}, "a", 40, false}, {{}, "b", 64, false},
                              {{}, "c", 65, false},    {{}, "d", 84, false}, {{}, "e", 85, false}};
  const char* colors[] = {"green", "blue", "blue", "orange", "orange", "red"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(row(i)["color"].toString(), colors[i]) << i;
}

TEST_F(HistoryPresenterTest, TheChangeReadsAsArrowAndTruncatedPercent) {
  struct Case {
    double change;
    const char* text;
    const char* color;
  };
  const Case cases[] = {
      {0.2, "\u2191 20%", "red"},
      {0.05, "\u2191 5%", "red"},
      {0.049, "\u2191 4%", "secondary"},
      {0.0, "\u2191 0%", "secondary"},
      {-0.049, "\u2193 4%", "secondary"},
      {-0.05, "\u2193 5%", "green"},
      {-0.123, "\u2193 12%", "green"},
      {(1290.0 - 1000.0) / 1000.0, "\u2191 29%", "red"},
      {(700.0 - 1000.0) / 1000.0, "\u2193 30%", "green"},
  };
  for (const auto& c : cases) {
    weekOverWeek = WeekOverWeek{41000, 36600, c.change};
    EXPECT_EQ(presenter.changeText(), QString::fromUtf8(c.text)) << c.change;
    EXPECT_EQ(presenter.changeColor(), QString::fromLatin1(c.color)) << c.change;
  }
  EXPECT_TRUE(presenter.hasWeekOverWeek());
  EXPECT_EQ(presenter.thisWeekText(), QStringLiteral("41.0k"));
}

TEST_F(HistoryPresenterTest, TheHeaviestDayIsNamedInThePlural) {
  QSignalSpy changes(&presenter, &HistoryPresenter::trendsChanged);
  peakDay = std::string("Monday");
  EXPECT_EQ(presenter.heaviestDayText(), QStringLiteral("Heaviest day: Mondays"));
  EXPECT_FALSE(presenter.hasWeekOverWeek());
  peakDay = std::nullopt;
  EXPECT_EQ(presenter.heaviestDayText(), QString());
  EXPECT_EQ(changes.count(), 2);
}

}  // namespace
}  // namespace noeda::ui
