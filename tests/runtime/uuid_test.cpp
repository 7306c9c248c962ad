#include "runtime/uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace noeda {
namespace {

TEST(UuidTest, RandomIsVersionFourWithTheRfcVariant) {
  std::set<Uuid> seen;
  for (int i = 0; i < 200; ++i) {
    const Uuid id = Uuid::random();
    EXPECT_EQ(id.bytes()[6] >> 4, 4);
    EXPECT_EQ(id.bytes()[8] >> 6, 2);
    const std::string text = id.string();
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(UuidTest, StringRoundTripIsUpperCase) {
  const Uuid id = Uuid::random();
  const std::string text = id.string();
  EXPECT_EQ(text.size(), 36u);
  for (char c : text) EXPECT_FALSE(c >= 'a' && c <= 'z') << text;
  EXPECT_EQ(Uuid::parse(text), id);
}

TEST(UuidTest, Parse) {
  const std::string canonical = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F", true},
      {"e621e1f8-c36c-495a-93fc-0c247a3e6e5f", true},
      {"e621E1F8-c36C-495a-93Fc-0C247a3E6e5F", true},
      {"", false},
      {"E621E1F8-C36C-495A-93FC-0C247A3E6E5", false},    // one short
      {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F0", false},  // one long
      {"E621E1F8C-36C-495A-93FC-0C247A3E6E5F", false},   // hyphen moved
      {"E621E1F8-C36C-495A-93FC0-C247A3E6E5F", false},
      {"E621E1F8-C36C-495A-93FC-0C247A3E6E5G", false},  // not hex
      {"E621E1F8-C36C-495A-93FC-0C247A3E6E-F", false},
      {"E621E1F8 C36C 495A 93FC 0C247A3E6E5F", false},
      {"{E621E1F8-C36C-495A-93FC-0C247A3E6E5}", false},
  };
  for (const auto& c : cases) {
    const auto parsed = Uuid::parse(c.text);
    EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
    if (c.valid && parsed) {
      EXPECT_EQ(parsed->string(), canonical);
    }
  }
}

}  // namespace
}  // namespace noeda
