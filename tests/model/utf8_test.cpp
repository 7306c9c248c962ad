#include "model/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace noeda {
namespace {

TEST(Utf8, AcceptsOnlyWellFormedText) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ascii", true},
      {"\xC3\xA9", true},              // é
      {"\xE2\x82\xAC", true},          // €
      {"\xF0\x9F\x98\x80", true},      // U+1F600
      {"\xF4\x8F\xBF\xBF", true},      // U+10FFFF
      {"\xEF\xBF\xBF", true},          // U+FFFF
      {std::string("a\0b", 3), true},  // NUL is a character
      {"\x80", false},                 // lone continuation
      {"\xC3", false},                 // cut short
      {"\xC3\x28", false},             // bad continuation
      {"\xC0\xAF", false},             // overlong '/'
      {"\xC1\xBF", false},             // overlong
      {"\xE0\x80\xAF", false},         // overlong
      {"\xE0\x9F\xBF", false},         // overlong, just below U+0800
      {"\xF0\x8F\xBF\xBF", false},     // overlong, just below U+10000
      {"\xED\xA0\x80", false},         // surrogate U+D800
      {"\xED\xBF\xBF", false},         // surrogate U+DFFF
      {"\xF4\x90\x80\x80", false},     // U+110000
      {"\xF5\x80\x80\x80", false},     // beyond any code point
      {"\xFF", false},
      {"\xE2\x82", false},
      {"ok\xE2\x82\xAC\xF0\x9F\x98", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
  }
}

TEST(Utf8, DropsOnlyATrailingIncompleteCharacter) {
  struct Case {
    std::string text;
    std::size_t length;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"ab\xC3\xA9", 4},
      {"ab\xC3", 2},
      {"ab\xE2\x82", 2},
      {"ab\xF0\x9F\x98", 2},
      {"ab\xF0\x9F\x98\x80", 6},
      {"ab\x80", 3},  // not a cut character: left for validation to reject
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lengthWithoutPartialCharacter(c.text), c.length) << testing::PrintToString(c.text);
  }
}

TEST(Utf8, ReplacesEachIllFormedPartWithOneReplacementCharacter) {
  struct Case {
    std::string text;
    std::string repaired;
  };
  const Case cases[] = {
      {"plain \xC3\xA9", "plain \xC3\xA9"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xE2\x82", "\xEF\xBF\xBD"},                              // one cut sequence, one mark
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // an overlong slash
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(withReplacementCharacters(c.text), c.repaired) << testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace noeda
