#include "ui/day_store_presenter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "model/app_preferences.h"
#include "model/in_memory_defaults_store.h"
#include "runtime/manual_scheduler.h"
#include "runtime/published.h"
#include "ui/today_figures.h"

namespace noeda::ui {
namespace {

class DayStorePresenterTest : public ::testing::Test {
 protected:
  ManualScheduler scheduler{TimePoint{}};
  InMemoryDefaultsStore defaults;
  Published<std::int64_t> total{0};
  Published<TokensByType> byType;
  Published<std::vector<ActivitySession>> sessions;
  Published<std::int64_t> velocity{0};
  DayStorePresenter presenter{{total, byType, sessions, velocity}, defaults, scheduler};
};

TEST_F(DayStorePresenterTest, AFreshDayReadsZero) {
  EXPECT_EQ(presenter.totalText(), QStringLiteral("0"));
  EXPECT_EQ(presenter.saturation(), 0.0);
  EXPECT_EQ(presenter.temperature(), 0.0);
  EXPECT_EQ(presenter.sessionCount(), 0);
  EXPECT_EQ(presenter.velocityText(), QStringLiteral("0"));
}

TEST_F(DayStorePresenterTest, TheTotalsFollowTheStore) {
  QSignalSpy totals(&presenter, &DayStorePresenter::totalsChanged);
  total = 12345;
  byType = TokensByType{{TokenType::reasoning, 6000}, {TokenType::output, 6345}};
  EXPECT_EQ(totals.count(), 2);
  EXPECT_EQ(presenter.totalWeighted(), 12345);
  EXPECT_EQ(presenter.totalText(), QStringLiteral("12.3k"));
  EXPECT_DOUBLE_EQ(presenter.saturation(), 12345.0 / 25000.0);
  EXPECT_DOUBLE_EQ(presenter.temperature(), temperature(byType.get()));
  EXPECT_GT(presenter.temperature(), 0.0);
}

// Saturation is a share of the baseline, so a new baseline changes it with
// no new tokens; the signal comes on the main queue.
TEST_F(DayStorePresenterTest, ANewBaselineChangesTheSaturation) {
  total = 25000;
  QSignalSpy totals(&presenter, &DayStorePresenter::totalsChanged);
  defaults.setInteger(50000, AppPreferences::dailyTokenBaseline);
  defaults.setInteger(20000, AppPreferences::proDailyGoal);
  scheduler.runUntilIdle();
  EXPECT_EQ(totals.count(), 1);
  EXPECT_DOUBLE_EQ(presenter.saturation(), 0.5);
}

TEST_F(DayStorePresenterTest, SessionsAndVelocitySignalApart) {
  QSignalSpy sessionSignals(&presenter, &DayStorePresenter::sessionsChanged);
  QSignalSpy velocitySignals(&presenter, &DayStorePresenter::velocityChanged);
  QSignalSpy totals(&presenter, &DayStorePresenter::totalsChanged);
  sessions = std::vector<ActivitySession>(3);
  velocity = 1234;
  EXPECT_EQ(sessionSignals.count(), 1);
  EXPECT_EQ(velocitySignals.count(), 1);
  EXPECT_EQ(totals.count(), 0);
  EXPECT_EQ(presenter.sessionCount(), 3);
  EXPECT_EQ(presenter.velocityText(), QStringLiteral("1.2k"));
}

TEST_F(DayStorePresenterTest, TheGaugesCarryTheirLevels) {
  EXPECT_EQ(presenter.temperatureText(), QStringLiteral("0%"));
  EXPECT_EQ(presenter.temperatureColor(), QStringLiteral("blue"));
  EXPECT_EQ(presenter.temperatureLevel(), QStringLiteral("Repetitive"));
  EXPECT_EQ(presenter.saturationText(), QStringLiteral("0%"));
  EXPECT_EQ(presenter.saturationColor(), QStringLiteral("green"));
  EXPECT_EQ(presenter.saturationLevel(), QStringLiteral("Fresh"));

  // 18,000 of the default 25,000 and an even mix of all four types.
  total = 18000;
  byType = TokensByType{{TokenType::reasoning, 4500},
                        {TokenType::output, 4500},
                        {TokenType::input, 4500},
                        {TokenType::ai, 4500}};
  EXPECT_EQ(presenter.saturationText(), QStringLiteral("72%"));
  EXPECT_EQ(presenter.saturationColor(), QStringLiteral("orange"));
  EXPECT_EQ(presenter.saturationLevel(), QStringLiteral("Near Limit"));
  EXPECT_EQ(presenter.temperatureText(), percentText(presenter.temperature()));
  EXPECT_EQ(presenter.temperatureLevel(), temperatureLevel(presenter.temperature()).name);
  EXPECT_EQ(presenter.temperatureColor(), QStringLiteral("red"));
}

QVariantMap row(const QVariantList& rows, int index) { return rows.at(index).toMap(); }

TEST_F(DayStorePresenterTest, TheBreakdownHasAllFourTypesInOrder) {
  total = 1000;
  byType = TokensByType{{TokenType::input, 250}, {TokenType::reasoning, 1234}};
  const QVariantList rows = presenter.breakdown();
  ASSERT_EQ(rows.size(), 4);
  const char* types[] = {"reasoning", "output", "input", "ai"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(row(rows, i)["type"], QString::fromUtf8(types[i]));
  EXPECT_EQ(row(rows, 0)["countText"], QStringLiteral("1234"));
  EXPECT_DOUBLE_EQ(row(rows, 0)["share"].toDouble(), 1.0);
  EXPECT_EQ(row(rows, 1)["count"].toLongLong(), 0);
  EXPECT_DOUBLE_EQ(row(rows, 1)["share"].toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(row(rows, 2)["share"].toDouble(), 0.25);
  EXPECT_EQ(row(rows, 3)["label"], QStringLiteral("AI Collab"));
  EXPECT_EQ(row(rows, 3)["symbol"], QStringLiteral("sparkles"));
  EXPECT_EQ(row(rows, 3)["color"], QStringLiteral("orange"));
}

// Recovery took the net total to 0 while a type still counts tokens.
TEST_F(DayStorePresenterTest, ANetTotalOfZeroGivesACountedTypeAFullBar) {
  byType = TokensByType{{TokenType::output, 40}};
  const QVariantList rows = presenter.breakdown();
  EXPECT_DOUBLE_EQ(row(rows, 1)["share"].toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(row(rows, 0)["share"].toDouble(), 0.0);
}

}  // namespace
}  // namespace noeda::ui
