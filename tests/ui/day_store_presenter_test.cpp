#include "ui/day_store_presenter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "model/app_preferences.h"
#include "model/in_memory_defaults_store.h"
#include "runtime/manual_scheduler.h"
#include "runtime/published.h"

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

}  // namespace
}  // namespace noeda::ui
