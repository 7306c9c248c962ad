#include "tracking/session_context_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/app_preferences.h"
#include "runtime/uuid.h"
#include "tracking/work_mode_ids.h"
#include "tracking_harness.h"

namespace noeda {
namespace {

using test::app;
using test::morning;
using Mode = SessionContextEngine::Mode;

class SessionContextEngineTest : public ::testing::Test, protected test::TrackingHarness {
 protected:
  void advanceTo(double seconds) {
    scheduler.advance(morning() + std::chrono::duration_cast<Clock::duration>(Seconds(seconds)) -
                      scheduler.now());
    scheduler.runUntilIdle();
  }
  double elapsed() const { return Seconds(scheduler.now() - morning()).count(); }
  void advanceBy(double seconds) { advanceTo(elapsed() + seconds); }
};

TEST(WorkModeTest, AttributesAndRawValues) {
  struct Row {
    Mode mode;
    const char* raw;
    const char* symbol;
    double multiplier;
    NamedColor color;
  };
  const Row rows[] = {
      {Mode::coding, "Deep Work", "chevron.left.forwardslash.chevron.right", 1.4,
       NamedColor::purple},
      {Mode::writing, "Writing", "pencil", 1.0, NamedColor::cyan},
      {Mode::communication, "Messaging", "bubble.left.and.bubble.right", 1.0, NamedColor::green},
      {Mode::meeting, "Meeting", "video", 1.1, NamedColor::blue},
      {Mode::aiSession, "AI Session", "sparkles", 1.2, NamedColor::orange},
      {Mode::browsing, "Browsing", "globe", 1.0, NamedColor::gray},
      {Mode::switching, "Switching", "arrow.left.arrow.right", 0.8, NamedColor::yellow},
      {Mode::distracted, "Fragmented", "arrow.triangle.2.circlepath", 0.6, NamedColor::red},
      {Mode::idle, "Idle", "moon", 1.0, NamedColor::gray},
  };
  ASSERT_EQ(std::size(rows), allWorkModes.size());
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.raw);
    EXPECT_EQ(allWorkModes[i], row.mode);  // declaration order
    EXPECT_EQ(rawValue(row.mode), row.raw);
    EXPECT_EQ(label(row.mode), row.raw);
    EXPECT_EQ(symbol(row.mode), row.symbol);
    EXPECT_EQ(multiplier(row.mode), row.multiplier);
    EXPECT_EQ(color(row.mode), row.color);
    EXPECT_EQ(workModeFromRawValue(row.raw), row.mode);
  }
  for (const char* other : {"", "deep work", "Idle ", "coding", "idle", "DEEP WORK"}) {
    EXPECT_EQ(workModeFromRawValue(other), std::nullopt) << other;
  }
}

TEST_F(SessionContextEngineTest, IdleUntilTheFirstTickThenPublishedOnALaterTurn) {
  workspace.front = app("com.apple.dt.Xcode");
  engine.start();
  advanceTo(9.9);
  EXPECT_EQ(engine.mode.get(), Mode::idle);
  EXPECT_EQ(engine.switchesLastHour.get(), 0);
  advanceTo(10);
  EXPECT_EQ(engine.mode.get(), Mode::coding);

  workspace.front = app("com.apple.Safari");
  std::vector<std::string> seen;
  auto modeSub =
      engine.mode.subscribe([&](Mode m) { seen.push_back("mode " + std::string(rawValue(m))); });
  auto countSub = engine.switchesLastHour.subscribe(
      [&](std::int64_t n) { seen.push_back("switches " + std::to_string(n)); });
  engine.tick();
  EXPECT_EQ(engine.mode.get(), Mode::coding);
  scheduler.runUntilIdle();
  EXPECT_THAT(seen, ::testing::ElementsAre("mode Browsing", "switches 1"));
}

TEST_F(SessionContextEngineTest, PublicationAfterTheEngineIsGoneDoesNothing) {
  auto shortLived =
      std::make_unique<SessionContextEngine>(scheduler, workspace, defaults, store, notifications);
  workspace.front = app("com.apple.dt.Xcode");
  shortLived->tick();
  shortLived.reset();
  scheduler.runUntilIdle();  // the queued publication finds no engine
  SUCCEED();
}

TEST_F(SessionContextEngineTest, StopEndsTheTicksAndKeepsTheValues) {
  workspace.front = app("com.apple.dt.Xcode");
  engine.start();
  advanceTo(10);
  engine.stop();
  workspace.front = app("com.apple.Safari");
  advanceTo(100);
  EXPECT_EQ(engine.mode.get(), Mode::coding);
  EXPECT_EQ(engine.switchesLastHour.get(), 0);
}

struct SwitchCase {
  int switches;
  Mode expected;
};

class SwitchCountTest : public SessionContextEngineTest,
                        public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchCountTest, ManySwitchesOverrideTheLists) {
  workspace.front = app("com.apple.Safari");
  engine.start();
  advanceTo(10);
  for (int i = 0; i < GetParam().switches; ++i) {
    workspace.front = app(i % 2 == 0 ? "org.mozilla.firefox" : "com.apple.Safari");
    advanceBy(10);
  }
  EXPECT_EQ(engine.switchesLastHour.get(), GetParam().switches);
  EXPECT_EQ(engine.mode.get(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, SwitchCountTest,
                         ::testing::Values(SwitchCase{15, Mode::distracted},
                                           SwitchCase{14, Mode::switching},
                                           SwitchCase{8, Mode::switching},
                                           SwitchCase{7, Mode::browsing}));

TEST_F(SessionContextEngineTest, SwitchesAreSampledAtTicks) {
  workspace.front = app("com.apple.Safari");
  engine.start();
  advanceTo(10);
  // Away and back within one period leaves nothing.
  workspace.front = app("org.mozilla.firefox");
  advanceTo(15);
  workspace.front = app("com.apple.Safari");
  advanceTo(20);
  EXPECT_EQ(engine.switchesLastHour.get(), 0);

  // From nothing to an application is not a switch; from one to nothing is.
  workspace.front.reset();
  advanceTo(30);
  EXPECT_EQ(engine.switchesLastHour.get(), 1);
  workspace.front = app("com.apple.Safari");
  advanceTo(40);
  EXPECT_EQ(engine.switchesLastHour.get(), 1);
}

TEST_F(SessionContextEngineTest, SwitchExactlyAnHourOldStillCounts) {
  workspace.front = app("com.apple.Safari");
  engine.start();
  advanceTo(10);
  workspace.front = app("org.mozilla.firefox");
  advanceTo(20);  // the switch is logged at 20 s
  advanceTo(3620);
  EXPECT_EQ(engine.switchesLastHour.get(), 1);
  advanceTo(3630);
  EXPECT_EQ(engine.switchesLastHour.get(), 0);
}

struct ModeCase {
  const char* name;
  std::optional<std::string> front;
  std::vector<RunningApplication> running;
  Mode expected;
  friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class ModeRuleTest : public SessionContextEngineTest,
                     public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeRuleTest, FirstMatchingRuleWins) {
  if (GetParam().front) workspace.front = app(GetParam().front);
  workspace.running = GetParam().running;
  engine.start();
  advanceTo(10);
  EXPECT_EQ(engine.mode.get(), GetParam().expected);
}

const std::vector<RunningApplication> kVSCodeRunning{app("com.microsoft.VSCode")};

INSTANTIATE_TEST_SUITE_P(
    Identifiers, ModeRuleTest,
    ::testing::Values(
        ModeCase{"xcode", "com.apple.dt.Xcode", {}, Mode::coding},
        ModeCase{"teams_is_a_meeting", "com.microsoft.teams", {}, Mode::meeting},
        ModeCase{"zoom", "us.zoom.xos", {}, Mode::meeting},
        ModeCase{"cursor_is_ai", "com.todesktop.230313mzl4w4u92", {}, Mode::aiSession},
        ModeCase{"other_todesktop_is_coding", "com.todesktop.other", {}, Mode::coding},
        ModeCase{"claude", "com.anthropic.claudefordesktop", {}, Mode::aiSession},
        ModeCase{"slack", "com.tinyspeck.slackmacgap", {}, Mode::communication},
        ModeCase{"mail_is_writing", "com.apple.mail", {}, Mode::writing},
        ModeCase{"chat_beats_a_running_editor", "com.discord", kVSCodeRunning, Mode::communication},
        ModeCase{"editor_behind_browser", "com.apple.Safari", kVSCodeRunning, Mode::coding},
        ModeCase{"editor_not_regular",
                 "com.apple.Safari",
                 {app("com.microsoft.VSCode", {}, false), app(std::nullopt)},
                 Mode::browsing},
        ModeCase{"firefox_alone", "org.mozilla.firefox", {}, Mode::browsing},
        ModeCase{"no_front_with_editor", std::nullopt, kVSCodeRunning, Mode::coding},
        ModeCase{"no_front", std::nullopt, {}, Mode::idle},
        ModeCase{"front_without_identifier", std::nullopt, {app("com.apple.Safari")}, Mode::idle},
        ModeCase{"unknown", "org.example.Tool", {}, Mode::idle},
        ModeCase{"case_differs", "com.apple.safari", {}, Mode::idle},
        ModeCase{"case_differs_running",
                 "com.apple.Safari",
                 {app("com.microsoft.vscode")},
                 Mode::browsing},
        // Linux desktop-entry IDs
        ModeCase{"linux_code", "code", {}, Mode::coding},
        ModeCase{"linux_code_oss", "code-oss", {}, Mode::coding},
        ModeCase{"linux_code_by_class", "Code", {}, Mode::coding},
        ModeCase{"linux_not_code", "codeblocks", {}, Mode::idle},
        ModeCase{"linux_jetbrains", "jetbrains-idea", {}, Mode::coding},
        ModeCase{"linux_sublime", "sublime_text", {}, Mode::coding},
        ModeCase{"linux_zed", "zed", {}, Mode::coding},
        ModeCase{"linux_cursor", "cursor", {}, Mode::aiSession},
        ModeCase{"linux_cursor_running", "firefox", {app("cursor")}, Mode::coding},
        ModeCase{"linux_firefox", "firefox", {}, Mode::browsing},
        ModeCase{"linux_firefox_esr", "firefox-esr", {}, Mode::browsing},
        ModeCase{"linux_chrome", "google-chrome", {}, Mode::browsing},
        ModeCase{"linux_epiphany", "org.gnome.Epiphany", {}, Mode::browsing},
        ModeCase{"linux_editor_behind_browser", "chromium", {app("code")}, Mode::coding},
        ModeCase{"linux_slack", "slack", {}, Mode::communication},
        ModeCase{"linux_slack_flatpak", "com.slack.Slack", {}, Mode::communication},
        ModeCase{"linux_discord_flatpak", "com.discordapp.Discord", {}, Mode::communication},
        ModeCase{"linux_telegram", "org.telegram.desktop", {}, Mode::communication},
        ModeCase{"linux_zoom", "zoom", {}, Mode::meeting},
        ModeCase{"linux_zoom_flatpak", "us.zoom.Zoom", {}, Mode::meeting},
        ModeCase{"linux_teams", "teams-for-linux", {}, Mode::meeting},
        ModeCase{"linux_thunderbird", "thunderbird", {}, Mode::writing},
        ModeCase{"linux_writer", "libreoffice-writer", {}, Mode::writing},
        ModeCase{"obsidian_flatpak", "md.obsidian.Obsidian", {}, Mode::writing},
        ModeCase{"linux_terminal", "org.gnome.Terminal", {}, Mode::idle}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// The Linux IDs are consulted rule by rule, so they must never take an
// identifier of the listed applications to another mode than its own list's.
TEST_F(SessionContextEngineTest, EveryListedPrefixKeepsItsListsMode) {
  const std::pair<std::span<const std::string_view>, Mode> lists[] = {
      {WorkModeIDs::aiIDs, Mode::aiSession},       {WorkModeIDs::meetingIDs, Mode::meeting},
      {WorkModeIDs::chatIDs, Mode::communication}, {WorkModeIDs::writingIDs, Mode::writing},
      {WorkModeIDs::ideIDs, Mode::coding},         {WorkModeIDs::browserIDs, Mode::browsing}};
  for (const auto& [ids, listMode] : lists) {
    for (std::string_view id : ids) {
      // Its own list's mode, unless an earlier list claims it too.
      Mode expected = listMode;
      for (const auto& [earlier, earlierMode] : lists) {
        if (earlierMode == listMode) break;
        if (std::any_of(earlier.begin(), earlier.end(),
                        [&](std::string_view p) { return id.starts_with(p); })) {
          expected = earlierMode;
          break;
        }
      }
      SessionContextEngine fresh{scheduler, workspace, defaults, store, notifications};
      workspace.front = app(std::string(id));
      fresh.tick();
      scheduler.runUntilIdle();
      EXPECT_EQ(fresh.mode.get(), expected) << id;
    }
  }
}

TEST_F(SessionContextEngineTest, RunningApplicationsAreFetchedEveryThirtySeconds) {
  workspace.front = app("org.mozilla.firefox");
  engine.start();
  advanceTo(10);
  EXPECT_EQ(workspace.runningFetches, 1);

  workspace.running = kVSCodeRunning;  // launched after the fetch
  advanceTo(30);
  EXPECT_EQ(workspace.runningFetches, 1);
  EXPECT_EQ(engine.mode.get(), Mode::browsing);
  advanceTo(40);
  EXPECT_EQ(workspace.runningFetches, 2);
  EXPECT_EQ(engine.mode.get(), Mode::coding);
}

TEST_F(SessionContextEngineTest, ClockSetBackRefetchesTheRunningApplications) {
  workspace.front = app("org.mozilla.firefox");
  engine.start();
  advanceTo(10);
  scheduler.moveWallClock(Seconds(-3600));
  workspace.running = kVSCodeRunning;
  scheduler.advance(Seconds(10));
  scheduler.runUntilIdle();
  EXPECT_EQ(workspace.runningFetches, 2);
  EXPECT_EQ(engine.mode.get(), Mode::coding);
}

struct TemperatureCase {
  const char* name;
  double keyDown;
  double mouseMoved;
  bool alerts;
  friend void PrintTo(const TemperatureCase& c, std::ostream* os) { *os << c.name; }
};

class TemperatureFeedTest : public SessionContextEngineTest,
                            public ::testing::WithParamInterface<TemperatureCase> {
 protected:
  // Today's mix perfectly even: temperature 1.0.
  void SetUp() override {
    defaults.setBool(true, AppPreferences::proTempAlertEnabled);
    defaults.setInteger(1, AppPreferences::proTempAlertMinutes);
    const std::pair<TokenType, std::int64_t> mix[] = {{TokenType::reasoning, 100},
                                                      {TokenType::output, 150},
                                                      {TokenType::input, 300},
                                                      {TokenType::ai, 120}};
    for (const auto& [type, raw] : mix) {
      ActivitySession s;
      s.id = Uuid::random();
      s.appBundleID = "com.example";
      s.appName = "Example";
      s.tokenType = type;
      s.startTime = s.endTime = morning();
      s.rawTokens = raw;
      store.addSession(s);
    }
    scheduler.runUntilIdle();
    ASSERT_DOUBLE_EQ(store.temperature(), 1.0);
  }
  std::size_t alerts() const { return center.added().size(); }
};

TEST_P(TemperatureFeedTest, AwayUserFeedsZero) {
  workspace.setIdleSeconds(InputEvent::keyDown, GetParam().keyDown);
  workspace.setIdleSeconds(InputEvent::mouseMoved, GetParam().mouseMoved);
  engine.start();
  advanceTo(600);  // ten minutes of ticks; a one-minute streak would have alerted
  EXPECT_EQ(alerts(), GetParam().alerts ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Idle, TemperatureFeedTest,
                         ::testing::Values(TemperatureCase{"active", 0, 0, true},
                                           TemperatureCase{"exactly_the_timeout", 180, 180, true},
                                           TemperatureCase{"recent_key_down", 0, 5000, true},
                                           TemperatureCase{"recent_mouse", 5000, 0, true},
                                           TemperatureCase{"away", 181, 500, false}),
                         [](const ::testing::TestParamInfo<TemperatureCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(TemperatureFeedTest, StreakRestartsAfterTheUserReturns) {
  workspace.setIdleSeconds(1000);
  engine.start();
  advanceTo(50);
  workspace.setIdleSeconds(0);  // the streak starts at the tick at 60 s
  advanceTo(110);
  EXPECT_EQ(alerts(), 0u);
  advanceTo(120);
  EXPECT_EQ(alerts(), 1u);
}

}  // namespace
}  // namespace noeda
