#include "ui/goal_presenter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "model/app_preferences.h"
#include "model/in_memory_defaults_store.h"
#include "runtime/manual_scheduler.h"
#include "runtime/published.h"

namespace noeda::ui {
namespace {

class GoalPresenterTest : public ::testing::Test {
 protected:
  ManualScheduler scheduler{TimePoint{}};
  InMemoryDefaultsStore defaults;
  Published<std::int64_t> total{0};
  GoalPresenter presenter{total, defaults, scheduler};
};

TEST_F(GoalPresenterTest, LevelsAndMessagesChangeAtTheirBoundaries) {
  const struct {
    std::int64_t total;
    double progress;
    const char* totalText;
    const char* percent;
    const char* color;
    const char* message;
  } cases[] = {
      {0, 0.0, "0", "0%", "green", "Early in the day \u2014 plenty of runway"},
      {5999, 0.29995, "6.0k", "29%", "green", "Early in the day \u2014 plenty of runway"},
      {6000, 0.3, "6.0k", "30%", "green", "On track"},
      {11400, 0.57, "11.4k", "57%", "green", "On track"},
      {12345, 0.61725, "12.3k", "61%", "green", "On track"},
      {13999, 0.69995, "14.0k", "69%", "green", "On track"},
      {14000, 0.7, "14.0k", "70%", "orange", "Approaching goal"},
      {17999, 0.89995, "18.0k", "89%", "orange", "Approaching goal"},
      {18000, 0.9, "18.0k", "90%", "red", "Almost there!"},
      {19999, 0.99995, "20.0k", "99%", "red", "Almost there!"},
      {20000, 1.0, "20.0k", "100%", "red", "Goal reached!"},
      {250000, 1.0, "250.0k", "100%", "red", "Goal reached!"},
      {-5, -0.00025, "-5", "0%", "green", "Early in the day \u2014 plenty of runway"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    total = c.total;
    EXPECT_DOUBLE_EQ(presenter.progress(), c.progress);
    EXPECT_EQ(presenter.totalText(), QString::fromUtf8(c.totalText));
    EXPECT_EQ(presenter.goalText(), QStringLiteral("/ 20.0k"));
    EXPECT_EQ(presenter.percentText(), QString::fromUtf8(c.percent));
    EXPECT_EQ(presenter.levelColor(), QString::fromUtf8(c.color));
    EXPECT_EQ(presenter.message(), QString::fromUtf8(c.message));
  }
}

// The stored goal is used as stored; a goal of 0 or less counts as 1, so
// any token reaches it and nothing divides by zero.
TEST_F(GoalPresenterTest, TheStoredGoalIsUsedUnchanged) {
  const struct {
    std::int64_t goal;
    std::int64_t total;
    const char* goalText;
    const char* percent;
  } cases[] = {
      {5000, 2500, "/ 5.0k", "50%"}, {200000, 2500, "/ 200.0k", "1%"},
      {0, 1, "/ 0", "100%"},         {-300, 0, "/ -300", "0%"},
      {3, 2, "/ 3", "66%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.goal);
    defaults.setInteger(c.goal, AppPreferences::proDailyGoal);
    total = c.total;
    EXPECT_EQ(presenter.goal(), c.goal);
    EXPECT_EQ(presenter.goalText(), QString::fromUtf8(c.goalText));
    EXPECT_EQ(presenter.percentText(), QString::fromUtf8(c.percent));
  }
}

TEST_F(GoalPresenterTest, FollowsTheTotalAndTheGoalSetting) {
  QSignalSpy changes(&presenter, &GoalPresenter::changed);
  total = 10000;
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(presenter.percent(), 50);

  defaults.setInteger(40000, AppPreferences::proDailyGoal);
  defaults.setInteger(50000, AppPreferences::dailyTokenBaseline);
  scheduler.runUntilIdle();
  EXPECT_EQ(changes.count(), 2);  // only the goal's key
  EXPECT_EQ(presenter.percent(), 25);
  EXPECT_EQ(presenter.goalText(), QStringLiteral("/ 40.0k"));

  defaults.removeObjectForKey(AppPreferences::proDailyGoal);
  scheduler.runUntilIdle();
  EXPECT_EQ(changes.count(), 3);
  EXPECT_EQ(presenter.goal(), 20000);
}

}  // namespace
}  // namespace noeda::ui
