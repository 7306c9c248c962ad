#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace noeda::ui {

// A symbol image as the core and the views name it, and the Material Icons
// ligature that draws it.
struct SymbolGlyph {
  std::string_view name;
  std::string_view ligature;
};

// Every symbol the program draws, in name order.
std::span<const SymbolGlyph> symbolTable();

// The ligature for a symbol name; no value for a name the table lacks, so
// the caller can leave the symbol out as the views expect.
std::optional<std::string_view> ligatureFor(std::string_view name);

}  // namespace noeda::ui
