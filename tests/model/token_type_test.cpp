#include "model/token_type.h"

#include <gtest/gtest.h>

#include <string>

namespace noeda {
namespace {

struct Attributes {
  TokenType type;
  std::string rawValue;
  std::string label;
  std::string symbol;
  NamedColor color;
  double weight;
};

TEST(TokenTypeTest, EachTypeCarriesItsAttributesInDeclarationOrder) {
  const Attributes expected[] = {
      {TokenType::reasoning, "reasoning", "Reasoning", "bolt.fill", NamedColor::purple, 3.0},
      {TokenType::output, "output", "Output", "keyboard", NamedColor::blue, 2.0},
      {TokenType::input, "input", "Input", "book", NamedColor::green, 1.0},
      {TokenType::ai, "ai", "AI Collab", "sparkles", NamedColor::orange, 2.5},
  };
  ASSERT_EQ(allTokenTypes.size(), std::size(expected));
  for (std::size_t i = 0; i < allTokenTypes.size(); ++i) {
    const Attributes& e = expected[i];
    SCOPED_TRACE(e.rawValue);
    EXPECT_EQ(allTokenTypes[i], e.type);
    EXPECT_EQ(rawValue(e.type), e.rawValue);
    EXPECT_EQ(label(e.type), e.label);
    EXPECT_EQ(symbol(e.type), e.symbol);
    EXPECT_EQ(color(e.type), e.color);
    EXPECT_EQ(weight(e.type), e.weight);
    EXPECT_EQ(tokenTypeFromRawValue(e.rawValue), e.type);
  }
}

TEST(TokenTypeTest, ConstructionAcceptsOnlyTheExactRawValues) {
  for (const char* raw : {"Reasoning", "AI", "thinking", "", "ai ", " input", "outputs"}) {
    EXPECT_EQ(tokenTypeFromRawValue(raw), std::nullopt) << raw;
  }
}

}  // namespace
}  // namespace noeda
