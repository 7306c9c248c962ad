#include "model/activity_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

#include "model/session_json.h"

namespace noeda {
namespace {

ActivitySession sessionOf(TokenType type, std::int64_t rawTokens) {
  const TimePoint start = fromReferenceSeconds(759123456.25);
  return ActivitySession{Uuid::random(), "com.apple.dt.Xcode", "Xcode", type, start, start,
                         rawTokens};
}

TEST(ActivitySessionTest, WeightedTokensTruncateTheWeightedProductTowardZero) {
  struct Case {
    TokenType type;
    std::int64_t raw;
    std::int64_t weighted;
  };
  const Case cases[] = {
      {TokenType::ai, 3, 7},         {TokenType::ai, 7, 17},     {TokenType::ai, -3, -7},
      {TokenType::reasoning, 7, 21}, {TokenType::output, 5, 10}, {TokenType::input, 123, 123},
      {TokenType::input, 0, 0},      {TokenType::ai, 1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sessionOf(c.type, c.raw).weightedTokens(), c.weighted)
        << rawValue(c.type) << " x " << c.raw;
  }
}

TEST(ActivitySessionTest, WeightedTokensOfADamagedHugeCountSaturateInsteadOfOverflowing) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(sessionOf(TokenType::reasoning, kMax).weightedTokens(), kMax);
  EXPECT_EQ(sessionOf(TokenType::reasoning, kMin).weightedTokens(), kMin);
  EXPECT_EQ(sessionOf(TokenType::input, kMax).weightedTokens(), kMax);
}

TEST(ActivitySessionTest, DurationIsEndMinusStartInSeconds) {
  ActivitySession session = sessionOf(TokenType::input, 1);
  session.endTime = session.startTime + std::chrono::milliseconds(90'500);
  EXPECT_DOUBLE_EQ(session.duration(), 90.5);
  session.endTime = session.startTime - std::chrono::seconds(2);
  EXPECT_DOUBLE_EQ(session.duration(), -2.0);
}

TEST(ActivitySessionTest, MadeSessionsKeepTheirFieldsUnderFreshIdentifiers) {
  const TimePoint start = fromReferenceSeconds(759123456.25);
  const TimePoint end = start + std::chrono::seconds(30);
  const ActivitySession first =
      makeActivitySession("org.gnome.Terminal", "Terminal", TokenType::reasoning, start, end, 42);
  EXPECT_EQ(first.appBundleID, "org.gnome.Terminal");
  EXPECT_EQ(first.appName, "Terminal");
  EXPECT_EQ(first.tokenType, TokenType::reasoning);
  EXPECT_EQ(first.startTime, start);
  EXPECT_EQ(first.endTime, end);
  EXPECT_EQ(first.rawTokens, 42);
  const ActivitySession second =
      makeActivitySession("org.gnome.Terminal", "Terminal", TokenType::reasoning, start, end, 42);
  EXPECT_NE(first.id, second.id);
}

// The decoder takes times some 250 years either side of the reference date;
// between two such ends the nanosecond difference no longer fits 64 bits.
TEST(ActivitySessionTest, DurationBetweenTheFarthestStoredTimesIsStillRight) {
  struct Case {
    const char* start;
    const char* end;
    double seconds;
  };
  const Case cases[] = {
      {"-8e9", "8e9", 1.6e10},
      {"8e9", "-8e9", -1.6e10},
      {"-8e9", "7999999999.5", 15999999999.5},
      {"8e9", "8e9", 0.0},
  };
  for (const Case& c : cases) {
    const std::string json =
        std::string(R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","appBundleID":"a",)") +
        R"("appName":"A","tokenType":"input","startTime":)" + c.start + R"(,"endTime":)" + c.end +
        R"(,"rawTokens":1}])";
    const auto sessions = decodeSessions(json);
    ASSERT_TRUE(sessions) << json;
    EXPECT_DOUBLE_EQ(sessions->front().duration(), c.seconds) << c.start << " to " << c.end;
  }
}

}  // namespace
}  // namespace noeda
