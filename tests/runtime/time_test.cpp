#include "runtime/time.h"

#include <gtest/gtest.h>

#include "support/utc_instant.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::utc;

TEST(ReferenceSecondsTest, CountsFromTheStartOf2001InUtc) {
  EXPECT_EQ(referenceSeconds(utc(2001, 1, 1)), 0.0);
  EXPECT_EQ(referenceSeconds(utc(2026, 1, 5)), 789264000.0);
  EXPECT_EQ(referenceSeconds(utc(2000, 12, 31, 23, 59, 59) + 500ms), -0.5);
  EXPECT_EQ(referenceSeconds(utc(1970, 1, 1)), -978307200.0);
  EXPECT_EQ(fromReferenceSeconds(0.0), utc(2001, 1, 1));
  EXPECT_EQ(fromReferenceSeconds(-0.25), utc(2000, 12, 31, 23, 59, 59) + 750ms);
  EXPECT_EQ(fromReferenceSeconds(789264000.5), utc(2026, 1, 5) + 500ms);
}

TEST(ReferenceSecondsTest, StoredDoublesSurviveTheRoundTripExactly) {
  const double stored[] = {787654321.123456,
                           789264000.0,
                           789264000.000001,
                           789350399.999999,
                           0.1,
                           -86400.000001,
                           -123456.789012,
                           1.0e9 + 0.3,
                           757382400.987654,
                           788918400.5,
                           789264123.45678,
                           5.0e-7,
                           -0.1};
  for (double value : stored) {
    EXPECT_EQ(referenceSeconds(fromReferenceSeconds(value)), value) << value;
  }
}

TEST(ReferenceSecondsTest, ValuesBeyondTheClocksRangeSaturateInsteadOfOverflowing) {
  EXPECT_EQ(fromReferenceSeconds(1.0e300), fromReferenceSeconds(8.2e9));
  EXPECT_EQ(fromReferenceSeconds(-1.0e300), fromReferenceSeconds(-8.2e9));
  EXPECT_LT(fromReferenceSeconds(-8.2e9), fromReferenceSeconds(0.0));
  EXPECT_LT(fromReferenceSeconds(0.0), fromReferenceSeconds(8.2e9));
}

TEST(ReferenceSecondsTest, InstantsKeepTheirOrderAndMicroseconds) {
  const TimePoint base = utc(2026, 3, 8, 6, 59, 59);
  for (auto step : {1us, 999us, 1000us, 123456us}) {
    const TimePoint later = base + step;
    EXPECT_LT(referenceSeconds(base), referenceSeconds(later));
    const auto back = std::chrono::round<std::chrono::microseconds>(
        fromReferenceSeconds(referenceSeconds(later)) - base);
    EXPECT_EQ(back, step);
  }
}

}  // namespace
}  // namespace noeda
