#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "model/named_color.h"

namespace noeda {

// The four kinds of tokens. The order is the order users see them in.
enum class TokenType { reasoning, output, input, ai };

inline constexpr std::array<TokenType, 4> allTokenTypes{TokenType::reasoning, TokenType::output,
                                                        TokenType::input, TokenType::ai};

// The stored name, as written in session JSON.
std::string_view rawValue(TokenType type);
// Accepts exactly the four stored names, case-sensitive.
std::optional<TokenType> tokenTypeFromRawValue(std::string_view raw);

std::string_view label(TokenType type);
// Name of the symbol image shown with the type.
std::string_view symbol(TokenType type);
NamedColor color(TokenType type);
// Multiplier from raw to weighted tokens.
double weight(TokenType type);

}  // namespace noeda
