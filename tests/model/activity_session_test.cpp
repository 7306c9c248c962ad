#include "model/activity_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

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

}  // namespace
}  // namespace noeda
