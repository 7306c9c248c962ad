#include "tracking/activity_monitor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "model/app_identity.h"
#include "model/app_preferences.h"
#include "runtime/uuid.h"
#include "tracking_harness.h"

namespace noeda {
namespace {

using test::app;
using test::morning;
using ::testing::ElementsAre;

const RunningApplication kXcode = app("com.apple.dt.Xcode", "Xcode");        // 8/min, reasoning
const RunningApplication kSafari = app("com.apple.Safari", "Safari");        // browser
const RunningApplication kTerminal = app("com.apple.Terminal", "Terminal");  // a terminal
const RunningApplication kSpotify = app("com.spotify.client", "Spotify");    // 0/min

class ActivityMonitorTest : public ::testing::Test, protected test::TrackingHarness {
 protected:
  TimePoint at(double seconds) const {
    return morning() + std::chrono::duration_cast<Clock::duration>(Seconds(seconds));
  }
  void advanceTo(double seconds) {
    scheduler.advance(at(seconds) - scheduler.now());
    scheduler.runUntilIdle();
  }

  // What a session says, without its random id.
  struct Summary {
    std::string bundleID;
    std::string name;
    TokenType type;
    TimePoint start;
    TimePoint end;
    std::int64_t raw;
    friend bool operator==(const Summary&, const Summary&) = default;
    friend void PrintTo(const Summary& s, std::ostream* os) {
      *os << s.bundleID << "/" << s.name << " " << rawValue(s.type) << " raw " << s.raw << " ["
          << Seconds(s.start - morning()).count() << ", " << Seconds(s.end - morning()).count()
          << "]";
    }
  };
  std::vector<Summary> summaries() {
    std::vector<Summary> out;
    for (const ActivitySession& s : sessions()) {
      out.push_back({s.appBundleID, s.appName, s.tokenType, s.startTime, s.endTime, s.rawTokens});
    }
    return out;
  }
  Summary xcode(double start, double end, std::int64_t raw) {
    return {"com.apple.dt.Xcode", "Xcode", TokenType::reasoning, at(start), at(end), raw};
  }
};

TEST_F(ActivityMonitorTest, HandsOverEachWholeMinuteAndTheRestAtTheSwitch) {
  workspace.front = kXcode;
  monitor.start();
  advanceTo(150);  // 15 ticks
  EXPECT_THAT(summaries(), ElementsAre(xcode(0, 60, 8), xcode(0, 120, 8)));

  advanceTo(155);
  workspace.activate(kSafari);
  // 30 counted seconds: 8 x 0.5; every session starts when Xcode came to the front.
  EXPECT_THAT(summaries(), ElementsAre(xcode(0, 60, 8), xcode(0, 120, 8), xcode(0, 155, 4)));
}

TEST_F(ActivityMonitorTest, SwitchHandsOverCountedFractionAndNothingUnderFiveSeconds) {
  workspace.front = kXcode;
  monitor.start();
  advanceTo(40);
  workspace.activate(kSafari);  // 8 x 40/60 = 5.33
  advanceTo(43);
  workspace.activate(kXcode);  // Safari counted nothing yet
  advanceTo(50);               // one tick for Xcode
  advanceTo(52);
  workspace.activate(kSafari);  // 8 x 10/60 = 1.33, truncated
  EXPECT_THAT(summaries(), ElementsAre(xcode(0, 40, 5), xcode(43, 52, 1)));
}

TEST_F(ActivityMonitorTest, ModeMultiplierIsReadAtHandOver) {
  workspace.front = app("com.microsoft.VSCode", "Code");
  engine.start();  // Deep Work, 1.4, from its first tick on
  monitor.start();
  advanceTo(60);
  ASSERT_EQ(engine.mode.get(), WorkMode::coding);
  ASSERT_EQ(sessions().size(), 1u);
  EXPECT_EQ(sessions()[0].rawTokens, 11);  // 8 x 1 x 1.4 = 11.2
}

TEST_F(ActivityMonitorTest, InputStoppingCountsUntilFirstTickPastTheTimeout) {
  workspace.front = kXcode;
  workspace.stopInputAt(at(20));
  monitor.start();
  // The tick at 200 s sees exactly 180 s without input and still counts; the
  // one at 210 s starts the idle period and hands over the 20 s left.
  advanceTo(400);
  EXPECT_THAT(summaries(),
              ElementsAre(xcode(0, 60, 8), xcode(0, 120, 8), xcode(0, 180, 8), xcode(0, 210, 2)));
}

TEST_F(ActivityMonitorTest, ShorterTimeoutFromSettings) {
  defaults.setInteger(1, AppPreferences::idleTimeoutMinutes);
  workspace.front = kXcode;
  workspace.setIdleSeconds(3000);
  workspace.setIdleSeconds(InputEvent::scrollWheel, 61);  // the most recent input decides
  monitor.start();
  advanceTo(120);
  EXPECT_TRUE(summaries().empty());

  workspace.setIdleSeconds(InputEvent::scrollWheel, 60);
  advanceTo(180);
  EXPECT_THAT(summaries(), ElementsAre(xcode(0, 180, 8)));
}

struct BreakCase {
  double minutes;
  std::int64_t recovered;
};

class BreakRecoveryTest : public ActivityMonitorTest,
                          public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakRecoveryTest, RecoversThirtyPerMinuteBeyondTenForAtMostSixty) {
  ActivitySession earned;
  earned.id = Uuid::random();
  earned.appBundleID = "com.example";
  earned.appName = "Example";
  earned.tokenType = TokenType::input;
  earned.startTime = earned.endTime = morning();
  earned.rawTokens = 5000;
  store.addSession(earned);
  monitor.start();  // nothing in front, so nothing is handed over

  workspace.setIdleSeconds(10000);
  advanceTo(10);  // idleness starts at this tick
  advanceTo(GetParam().minutes * 60.0);
  workspace.setIdleSeconds(0);
  advanceTo(GetParam().minutes * 60.0 + 10);  // the first active tick ends the break
  EXPECT_EQ(store.totalWeighted.get(), 5000 - GetParam().recovered);
}

INSTANTIATE_TEST_SUITE_P(Breaks, BreakRecoveryTest,
                         ::testing::Values(BreakCase{9, 0}, BreakCase{10, 0}, BreakCase{10.5, 15},
                                           BreakCase{25, 450}, BreakCase{70, 1800},
                                           BreakCase{119, 1800}, BreakCase{120, 0}));

TEST_F(ActivityMonitorTest, TerminalCountsAsAssistantWorkFromTheCheckBefore) {
  processes.exitWith(0);
  workspace.front = kSafari;
  monitor.start();
  workspace.activate(kTerminal);  // starts the check; the answer is not in yet
  scheduler.runUntilIdle();
  EXPECT_EQ(monitor.currentType.get(), TokenType::reasoning);
  EXPECT_EQ(monitor.currentRate.get(), 8);

  advanceTo(60);
  workspace.activate(kSafari);
  workspace.activate(kTerminal);  // uses the earlier answer
  advanceTo(120);
  EXPECT_EQ(monitor.currentApp.get(), "Terminal");
  EXPECT_EQ(monitor.currentType.get(), TokenType::ai);
  EXPECT_EQ(monitor.currentRate.get(), 50);

  const auto all = sessions();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].tokenType, TokenType::reasoning);
  EXPECT_EQ(all[0].rawTokens, 8);
  EXPECT_EQ(all[1].appBundleID, "com.apple.Terminal");
  EXPECT_EQ(all[1].appName, "Terminal");
  EXPECT_EQ(all[1].tokenType, TokenType::ai);
  EXPECT_EQ(all[1].rawTokens, 50);

  const auto requests = processes.requests();
  ASSERT_EQ(requests.size(), 2u);  // at 0 s and at 60 s
  EXPECT_EQ(requests[0].executable, "/usr/bin/pgrep");
  EXPECT_THAT(requests[0].arguments, ElementsAre("-x", "claude"));
  ASSERT_TRUE(requests[0].deadline.has_value());
  EXPECT_EQ(*requests[0].deadline, Seconds(5));
}

TEST_F(ActivityMonitorTest, AssistantCheckRunsAtMostEveryThirtySeconds) {
  monitor.start();
  for (double t : {0.0, 10.0, 29.0, 30.0, 45.0, 61.0}) {
    advanceTo(t);
    workspace.activate(kTerminal);
  }
  workspace.activate(kXcode);  // not a terminal: no check
  scheduler.runUntilIdle();
  EXPECT_EQ(processes.requests().size(), 3u);  // at 0, 30 and 61 s
}

TEST_F(ActivityMonitorTest, ClockSetBackMakesTheAssistantCheckDue) {
  monitor.start();
  workspace.activate(kTerminal);
  scheduler.moveWallClock(Seconds(-3600));
  workspace.activate(kTerminal);
  scheduler.runUntilIdle();
  EXPECT_EQ(processes.requests().size(), 2u);
}

TEST_F(ActivityMonitorTest, AssistantNotRunningOrNotLaunchedKeepsTheTerminal) {
  monitor.start();
  for (auto script : {+[](test::FakeProcessRunner& p) { p.exitWith(1); },
                      +[](test::FakeProcessRunner& p) { p.exitWith(std::nullopt); },
                      +[](test::FakeProcessRunner& p) { p.failToLaunch(); }}) {
    script(processes);
    advanceTo(Seconds(scheduler.now() - morning()).count() + 100);
    workspace.activate(kTerminal);
    scheduler.runUntilIdle();
    workspace.activate(kTerminal);
    scheduler.runUntilIdle();
    EXPECT_EQ(monitor.currentType.get(), TokenType::reasoning);
  }
}

TEST_F(ActivityMonitorTest, WithoutPgrepTheAssistantNeverCounts) {
  ActivityMonitor withoutPgrep{scheduler,   workspace, defaults,    store,
                               engine.mode, processes, std::nullopt};
  processes.exitWith(0);
  withoutPgrep.start();
  workspace.activate(app("org.gnome.Terminal", "Terminal"));
  scheduler.runUntilIdle();
  advanceTo(40);
  workspace.activate(app("org.gnome.Terminal", "Terminal"));
  scheduler.runUntilIdle();
  EXPECT_TRUE(processes.requests().empty());
  EXPECT_EQ(withoutPgrep.currentType.get(), TokenType::reasoning);
}

TEST_F(ActivityMonitorTest, CheckFinishingAfterTheMonitorIsGoneDoesNothing) {
  processes.exitWith(0);
  auto shortLived = std::make_unique<ActivityMonitor>(scheduler, workspace, defaults, store,
                                                      engine.mode, processes, "/usr/bin/pgrep");
  shortLived->start();
  scheduler.setWorkersHeld(true);
  workspace.activate(kTerminal);
  shortLived.reset();
  scheduler.runHeldWorkers();  // posts the result for a monitor that is gone
  EXPECT_EQ(processes.requests().size(), 1u);
}

TEST_F(ActivityMonitorTest, ActivatingThisProgramKeepsTheSession) {
  workspace.front = kXcode;
  monitor.start();
  advanceTo(40);
  workspace.activate(app(std::string(ownBundleIdentifier), "Noeda"));
  workspace.activate(std::nullopt);  // the desktop could not tell which
  advanceTo(60);
  EXPECT_THAT(summaries(), ElementsAre(xcode(0, 60, 8)));
  EXPECT_EQ(monitor.currentApp.get(), "Xcode");
}

TEST_F(ActivityMonitorTest, ApplicationWithoutIdentifierCountsAsOtherUnderUnknown) {
  workspace.front = kXcode;
  monitor.start();
  advanceTo(30);
  // A missing identifier is not this program's: the switch counts.
  workspace.activate(app(std::nullopt, std::nullopt));
  advanceTo(90);
  EXPECT_THAT(summaries(),
              ElementsAre(xcode(0, 30, 4),
                          Summary{"unknown", "Unknown", TokenType::input, at(30), at(90), 8}));
  EXPECT_EQ(monitor.currentApp.get(), "Unknown");
  EXPECT_EQ(monitor.currentType.get(), TokenType::input);

  workspace.activate(app("org.example.Tool", std::nullopt));
  scheduler.runUntilIdle();
  EXPECT_EQ(monitor.currentApp.get(), "org.example.Tool");
}

TEST_F(ActivityMonitorTest, MusicAndVideoRecordNothing) {
  workspace.front = kSpotify;
  monitor.start();
  advanceTo(125);
  workspace.activate(kSafari);
  EXPECT_TRUE(summaries().empty());
}

TEST_F(ActivityMonitorTest, PublishedValuesChangeOnALaterTurn) {
  EXPECT_EQ(monitor.currentApp.get(), "\u2014");
  EXPECT_EQ(monitor.currentType.get(), TokenType::input);
  EXPECT_EQ(monitor.currentRate.get(), 0);
  EXPECT_FALSE(monitor.isTracking.get());

  workspace.front = kXcode;
  monitor.start();
  EXPECT_TRUE(monitor.isTracking.get());
  EXPECT_EQ(monitor.currentApp.get(), "\u2014");
  scheduler.runUntilIdle();
  EXPECT_EQ(monitor.currentApp.get(), "Xcode");
  EXPECT_EQ(monitor.currentType.get(), TokenType::reasoning);
  EXPECT_EQ(monitor.currentRate.get(), 8);
}

TEST_F(ActivityMonitorTest, StopHandsOverAndStopsFollowing) {
  workspace.front = kXcode;
  monitor.start();
  advanceTo(30);
  monitor.stop();
  EXPECT_FALSE(monitor.isTracking.get());
  EXPECT_EQ(workspace.observerCount(), 0u);
  EXPECT_THAT(summaries(), ElementsAre(xcode(0, 30, 4)));

  workspace.activate(kSafari);
  advanceTo(300);
  EXPECT_EQ(summaries().size(), 1u);
}

TEST_F(ActivityMonitorTest, VelocityAndHourlyDataAreTheStoresCachedFigures) {
  workspace.front = kXcode;
  monitor.start();
  advanceTo(62);                              // one session and the history refresh after it
  EXPECT_EQ(store.cachedVelocity.get(), 24);  // 8 reasoning tokens weigh 3 each
  EXPECT_EQ(monitor.tokenVelocity(), store.cachedVelocity.get());
  EXPECT_EQ(monitor.hourlyData(), store.cachedHourlyBuckets.get());
  EXPECT_FALSE(monitor.hourlyData().empty());
}

}  // namespace
}  // namespace noeda
