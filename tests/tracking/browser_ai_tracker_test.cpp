#include "tracking/browser_ai_tracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/app_preferences.h"
#include "scripted_browser_bridge.h"
#include "tracking_harness.h"

namespace noeda {
namespace {

using test::app;
using test::morning;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kChromium = "chromium";
const std::string kChatA = "https://claude.ai/chat/0b1c";
const std::string kChatB = "https://chatgpt.com/c/77e2";

class BrowserAITrackerTest : public ::testing::Test, protected test::TrackingHarness {
 protected:
  BrowserAITrackerTest() {
    defaults.setBool(true, AppPreferences::hasLaunchedBefore);
    workspace.front = app(kChromium, "Chromium");
  }

  void advanceTo(double seconds) {
    scheduler.advance(at(seconds) - scheduler.now());
    scheduler.runUntilIdle();
  }
  TimePoint at(double seconds) const {
    return morning() + std::chrono::duration_cast<Clock::duration>(Seconds(seconds));
  }
  void showTab(std::optional<std::string> url) { bridge.tabs[kChromium] = std::move(url); }

  // What a session says, without its random id.
  struct Summary {
    std::string bundleID;
    std::string name;
    TokenType type;
    double start;  // seconds after morning()
    double end;
    std::int64_t raw;
    friend bool operator==(const Summary&, const Summary&) = default;
    friend void PrintTo(const Summary& s, std::ostream* os) {
      *os << s.bundleID << "/" << s.name << " " << rawValue(s.type) << " raw " << s.raw << " ["
          << s.start << ", " << s.end << "]";
    }
  };
  std::vector<Summary> summaries() {
    std::vector<Summary> out;
    for (const ActivitySession& s : sessions()) {
      out.push_back({s.appBundleID, s.appName, s.tokenType,
                     Seconds(s.startTime - morning()).count(),
                     Seconds(s.endTime - morning()).count(), s.rawTokens});
    }
    return out;
  }
  std::vector<std::string> sessionIDs() {
    std::vector<std::string> out;
    for (const ActivitySession& s : sessions()) out.push_back(s.appBundleID);
    return out;
  }

  test::ScriptedBrowserBridge bridge;
  test::OnboardingCompleteSignal onboarding;
  BrowserAITracker tracker{
      scheduler, store, defaults, workspace, bridge, [this](std::function<void()> handler) {
        return onboarding.observe(std::move(handler));
      }};
};

TEST_F(BrowserAITrackerTest, TenMinutesOnOneChatPageGiveOneSession) {
  showTab(kChatA);
  tracker.start();
  advanceTo(29.9);
  EXPECT_THAT(bridge.askedForTab, IsEmpty()) << "the first poll comes 30 s after start";

  advanceTo(600);
  EXPECT_EQ(bridge.askedForTab.size(), 20u);
  EXPECT_THAT(summaries(), ElementsAre(Summary{"browser.ai.claude.ai", "Claude (web)",
                                               TokenType::ai, 0, 30, 25}));
}

TEST_F(BrowserAITrackerTest, EveryNewPageSeenByAPollGivesASession) {
  tracker.start();
  showTab(kChatA);
  advanceTo(30);
  showTab(kChatB);
  advanceTo(60);
  showTab(kChatA);
  advanceTo(90);
  EXPECT_THAT(sessionIDs(), ElementsAre("browser.ai.claude.ai", "browser.ai.chatgpt.com",
                                        "browser.ai.claude.ai"));
}

TEST_F(BrowserAITrackerTest, AMeetCallIsAnInputSessionOfTen) {
  showTab("https://meet.google.com/abc-defg-hij");
  tracker.start();
  advanceTo(30);
  EXPECT_THAT(summaries(), ElementsAre(Summary{"browser.meeting.meet.google.com",
                                               "Google Meet (web)", TokenType::input, 0, 30, 10}));
}

TEST_F(BrowserAITrackerTest, AddressesMatchMeetingsFirstThenTheLongestSiteText) {
  struct Case {
    const char* url;
    std::optional<std::string> bundleID;
  };
  const Case cases[] = {
      {"https://zoom.us/j/91234567?pwd=x", "browser.meeting.zoom.us/j/"},
      {"https://us02web.zoom.us/j/8123", "browser.meeting.zoom.us/j/"},
      {"https://zoom.us/pricing", std::nullopt},
      {"https://zoom.us/", std::nullopt},
      {"https://teams.live.com/meet/93", "browser.meeting.teams.live.com"},
      {"https://app.runwayml.com/video-tools", "browser.ai.app.runwayml.com"},
      {"https://runwayml.com/research", "browser.ai.runwayml.com"},
      {"https://meet.google.com/xyz?authuser=claude.ai", "browser.meeting.meet.google.com"},
      {"https://chat.openai.com/c/1", "browser.ai.chat.openai.com"},
      // The search is plain and case-sensitive over the whole address.
      {"https://CLAUDE.AI/chat", std::nullopt},
      {"https://www.google.com/search?q=claude.ai", "browser.ai.claude.ai"},
      {"https://example.org/", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const std::size_t before = sessions().size();
    tracker.processURL(c.url);
    const std::vector<ActivitySession> after = sessions();
    if (c.bundleID) {
      ASSERT_EQ(after.size(), before + 1);
      EXPECT_EQ(after.back().appBundleID, *c.bundleID);
    } else {
      EXPECT_EQ(after.size(), before);
    }
  }
}

TEST_F(BrowserAITrackerTest, APollThatFindsOneRunningReturnsAtOnce) {
  showTab(kChatA);
  int nested = 0;
  bridge.whileAnswering = [&] {
    if (nested++ == 0) tracker.poll();
  };
  tracker.poll();
  EXPECT_EQ(bridge.askedForTab.size(), 1u) << "the nested poll asked nothing";
  EXPECT_EQ(sessions().size(), 1u);

  showTab(kChatB);
  tracker.poll();
  EXPECT_EQ(bridge.askedForTab.size(), 2u) << "the flag is cleared when the poll ends";
  EXPECT_EQ(sessions().size(), 2u);
}

TEST_F(BrowserAITrackerTest, LeavingTheBrowserKeepsTheLastAddress) {
  showTab(kChatA);
  tracker.start();
  advanceTo(30);
  workspace.front = app("org.gnome.Terminal", "Terminal");
  advanceTo(120);
  workspace.front = std::nullopt;
  advanceTo(150);
  workspace.front = app(kChromium, "Chromium");
  advanceTo(300);
  EXPECT_THAT(sessionIDs(), ElementsAre("browser.ai.claude.ai"));
  EXPECT_EQ(bridge.askedForTab.size(), 6u) << "only polls with the browser in front ask";
}

TEST_F(BrowserAITrackerTest, NoAddressForgetsTheLastOne) {
  tracker.start();
  showTab(kChatA);
  advanceTo(30);
  showTab(std::nullopt);  // the extension is gone
  advanceTo(60);
  showTab(kChatA);
  advanceTo(90);
  showTab("");  // no tab
  advanceTo(120);
  showTab(kChatA);
  advanceTo(150);
  EXPECT_EQ(sessions().size(), 3u);
}

TEST_F(BrowserAITrackerTest, StopEndsPollingAndForgetsTheLastAddress) {
  showTab(kChatA);
  tracker.start();
  advanceTo(30);
  tracker.stop();
  advanceTo(300);
  EXPECT_EQ(bridge.askedForTab.size(), 1u);

  tracker.start();
  advanceTo(330);
  EXPECT_EQ(sessions().size(), 2u);
}

TEST_F(BrowserAITrackerTest, AsksTheBridgeAboutTheBrowserInFrontByItsOwnIdentifier) {
  const char* const polled[] = {"google-chrome-beta", "com.google.Chrome.canary",
                                "org.mozilla.firefox", "company.thebrowser.Browser"};
  for (const char* id : polled) {
    workspace.front = app(id);
    tracker.poll();
  }
  workspace.front = app("org.gnome.Epiphany");
  tracker.poll();
  workspace.front = app(std::nullopt, "no identifier");
  tracker.poll();
  EXPECT_THAT(bridge.askedForTab, ElementsAre("google-chrome-beta", "com.google.Chrome.canary",
                                              "org.mozilla.firefox", "company.thebrowser.Browser"));
}

TEST_F(BrowserAITrackerTest, ProbesTheFirstRunningBrowserAtStartAfterOnboarding) {
  workspace.running = {app("org.gnome.Terminal"), app("firefox"), app(std::nullopt),
                       app("com.google.Chrome.beta")};
  bridge.connected = {"firefox"};
  tracker.start();
  EXPECT_THAT(bridge.askedIfConnected, ElementsAre("com.google.Chrome.beta"))
      << "rows of the table in order, the macOS rows first";
  EXPECT_EQ(onboarding.observerCount(), 0u);
}

TEST_F(BrowserAITrackerTest, TheProbeWaitsUntilOnboardingIsComplete) {
  defaults.setBool(false, AppPreferences::hasLaunchedBefore);
  workspace.running = {app(kChromium)};
  showTab(kChatA);
  tracker.start();
  advanceTo(90);
  EXPECT_THAT(bridge.askedIfConnected, IsEmpty());
  EXPECT_EQ(bridge.askedForTab.size(), 3u) << "polling does not wait";
  EXPECT_EQ(onboarding.observerCount(), 1u);

  onboarding.post();
  scheduler.runUntilIdle();
  EXPECT_THAT(bridge.askedIfConnected, ElementsAre(kChromium));
  EXPECT_EQ(onboarding.observerCount(), 0u);

  onboarding.post();
  scheduler.runUntilIdle();
  EXPECT_EQ(bridge.askedIfConnected.size(), 1u);
}

TEST_F(BrowserAITrackerTest, StopDropsAProbeStillWaitingForOnboarding) {
  defaults.setBool(false, AppPreferences::hasLaunchedBefore);
  workspace.running = {app(kChromium)};
  tracker.start();
  tracker.stop();
  EXPECT_EQ(onboarding.observerCount(), 0u);
  onboarding.post();
  scheduler.runUntilIdle();
  EXPECT_THAT(bridge.askedIfConnected, IsEmpty());
}

}  // namespace
}  // namespace noeda
