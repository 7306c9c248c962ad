#include "model/token_type.h"

namespace noeda {
namespace {

struct Attributes {
  std::string_view rawValue;
  std::string_view label;
  std::string_view symbol;
  NamedColor color;
  double weight;
};

// Indexed by the enumerator's value.
constexpr std::array<Attributes, 4> kAttributes{{
    {"reasoning", "Reasoning", "bolt.fill", NamedColor::purple, 3.0},
    {"output", "Output", "keyboard", NamedColor::blue, 2.0},
    {"input", "Input", "book", NamedColor::green, 1.0},
    {"ai", "AI Collab", "sparkles", NamedColor::orange, 2.5},
}};

const Attributes& attributes(TokenType type) { return kAttributes[static_cast<std::size_t>(type)]; }

}  // namespace

std::string_view rawValue(TokenType type) { return attributes(type).rawValue; }

std::optional<TokenType> tokenTypeFromRawValue(std::string_view raw) {
  for (TokenType type : allTokenTypes) {
    if (rawValue(type) == raw) return type;
  }
  return std::nullopt;
}

std::string_view label(TokenType type) { return attributes(type).label; }
std::string_view symbol(TokenType type) { return attributes(type).symbol; }
NamedColor color(TokenType type) { return attributes(type).color; }
double weight(TokenType type) { return attributes(type).weight; }

}  // namespace noeda
