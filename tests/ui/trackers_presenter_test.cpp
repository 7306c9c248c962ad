#include "ui/trackers_presenter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "runtime/published.h"

namespace noeda::ui {
namespace {

class TrackersPresenterTest : public ::testing::Test {
 protected:
  Published<std::string> app{"\u2014"};
  Published<TokenType> type{TokenType::input};
  Published<std::int64_t> rate{0};
  Published<WorkMode> mode{WorkMode::idle};
  Published<std::int64_t> switches{0};
  Published<std::string> project{"\u2014"};
  TrackersPresenter presenter{{app, type, rate, mode, switches, project}};
};

TEST_F(TrackersPresenterTest, StartsAsTheTrackersDo) {
  EXPECT_EQ(presenter.currentApp(), QStringLiteral("\u2014"));
  EXPECT_EQ(presenter.currentRate(), 0);
  EXPECT_EQ(presenter.mode(), QStringLiteral("Idle"));
  EXPECT_EQ(presenter.modeSymbol(), QStringLiteral("moon"));
  EXPECT_EQ(presenter.activeProject(), QStringLiteral("\u2014"));
}

TEST_F(TrackersPresenterTest, TheActivityCarriesItsTypesLooks) {
  QSignalSpy activity(&presenter, &TrackersPresenter::activityChanged);
  app = "Code \u00e9diteur";
  type = TokenType::ai;
  rate = 50;
  EXPECT_EQ(activity.count(), 3);
  EXPECT_EQ(presenter.currentApp(), QStringLiteral("Code \u00e9diteur"));
  EXPECT_EQ(presenter.currentType(), QStringLiteral("ai"));
  EXPECT_EQ(presenter.currentTypeLabel(), QStringLiteral("AI Collab"));
  EXPECT_EQ(presenter.currentTypeSymbol(), QStringLiteral("sparkles"));
  EXPECT_EQ(presenter.currentTypeColor(), QStringLiteral("orange"));
  EXPECT_EQ(presenter.currentRate(), 50);
}

TEST_F(TrackersPresenterTest, TheModeCarriesItsLooksAndTheSwitches) {
  QSignalSpy modes(&presenter, &TrackersPresenter::modeChanged);
  QSignalSpy activity(&presenter, &TrackersPresenter::activityChanged);
  mode = WorkMode::coding;
  switches = 7;
  EXPECT_EQ(modes.count(), 2);
  EXPECT_EQ(activity.count(), 0);
  EXPECT_EQ(presenter.mode(), QStringLiteral("Deep Work"));
  EXPECT_EQ(presenter.modeSymbol(), QStringLiteral("chevron.left.forwardslash.chevron.right"));
  EXPECT_EQ(presenter.modeColor(), QStringLiteral("purple"));
  EXPECT_DOUBLE_EQ(presenter.modeMultiplier(), 1.4);
  EXPECT_EQ(presenter.switchesLastHour(), 7);
}

TEST_F(TrackersPresenterTest, TheProjectSignalsOnItsOwn) {
  QSignalSpy projects(&presenter, &TrackersPresenter::activeProjectChanged);
  project = "noeda";
  EXPECT_EQ(projects.count(), 1);
  EXPECT_EQ(presenter.activeProject(), QStringLiteral("noeda"));
}

TEST_F(TrackersPresenterTest, ThePillShowsTheTypeOnlyWhileTokensFlow) {
  type = TokenType::reasoning;
  EXPECT_FALSE(presenter.earning());
  EXPECT_EQ(presenter.pillSymbol(), QStringLiteral("music.note"));
  EXPECT_EQ(presenter.pillText(), QStringLiteral("no tokens"));
  rate = 30;
  EXPECT_TRUE(presenter.earning());
  EXPECT_EQ(presenter.pillSymbol(), presenter.currentTypeSymbol());
  EXPECT_EQ(presenter.pillText(), presenter.currentTypeLabel());
}

TEST_F(TrackersPresenterTest, TheMultiplierLineFollowsTheMode) {
  struct Case {
    WorkMode mode;
    bool shown;
    const char* symbol;
    const char* color;
    const char* text;
  };
  const Case cases[] = {
      {WorkMode::writing, false, nullptr, nullptr, nullptr},
      {WorkMode::coding, true, "arrow.up.circle.fill", "green", "\u00d71.4 token multiplier"},
      {WorkMode::distracted, true, "arrow.down.circle.fill", "orange",
       "\u00d70.6 token multiplier"},
  };
  for (const auto& c : cases) {
    mode = c.mode;
    EXPECT_EQ(presenter.showsMultiplier(), c.shown) << presenter.mode().toStdString();
    if (!c.shown) continue;
    EXPECT_EQ(presenter.multiplierSymbol(), QString::fromUtf8(c.symbol));
    EXPECT_EQ(presenter.multiplierColor(), QString::fromUtf8(c.color));
    EXPECT_EQ(presenter.multiplierText(), QString::fromUtf8(c.text));
  }
}

TEST_F(TrackersPresenterTest, TheSwitchLineCountsInTheSingularForOne) {
  QSignalSpy modes(&presenter, &TrackersPresenter::modeChanged);
  switches = 1;
  EXPECT_EQ(presenter.switchesText(), QStringLiteral("1 app switch this hour"));
  switches = 2;
  EXPECT_EQ(presenter.switchesText(), QStringLiteral("2 app switches this hour"));
  EXPECT_EQ(modes.count(), 2);
}

TEST_F(TrackersPresenterTest, TheProjectLineHidesOnlyForTheDash) {
  EXPECT_FALSE(presenter.showsProject());
  project = "";
  EXPECT_TRUE(presenter.showsProject());
  project = "noeda";
  EXPECT_TRUE(presenter.showsProject());
}

}  // namespace
}  // namespace noeda::ui
