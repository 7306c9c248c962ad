#include "model/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace noeda {
namespace {

TEST(FormatKTest, ThousandsGetOneDecimalByPrintfRoundingAndSmallCountsStayPlain) {
  struct Case {
    std::int64_t n;
    const char* text;
  };
  const Case cases[] = {
      {999, "999"},
      {0, "0"},
      {-5, "-5"},
      {-5000, "-5000"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {1000, "1.0k"},
      {1049, "1.0k"},
      {1050, "1.1k"},  // 1.05 is stored just above the half
      {1150, "1.1k"},  // 1.15 is stored just below it
      {1250, "1.2k"},  // an exact half rounds to even
      {12345, "12.3k"},
      {25000, "25.0k"},
      {999949, "999.9k"},
      {999950, "1000.0k"},
      {2500000, "2500.0k"},  // no millions step
  };
  for (const Case& c : cases) EXPECT_EQ(formatK(c.n), c.text) << c.n;
}

}  // namespace
}  // namespace noeda
