#include "model/category_lookup.h"

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "model/app_category_registry.h"
#include "model/linux_app_categories.h"
#include "model/prefix_table.h"

namespace noeda {
namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Every registry prefix in registry order, so that among equally long
// prefixes the earlier category wins.
PrefixTable makePrefixTable() {
  std::vector<std::pair<std::string_view, const AppCategory*>> prefixes;
  for (const AppCategory& c : appCategoryRegistry()) {
    for (const std::string& prefix : c.bundleIDPrefixes) prefixes.emplace_back(prefix, &c);
  }
  return PrefixTable(prefixes);
}

const PrefixTable& prefixTable() {
  static const PrefixTable table = makePrefixTable();
  return table;
}

// The lower-cased identifier. Identifiers are short ASCII in practice, so
// that case stays on the stack; anything else takes Unicode's full lower-case
// mapping, under which a character outside ASCII can become an ASCII one.
class LowerCased {
 public:
  explicit LowerCased(std::string_view text) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && text.size() <= small_.size()) {
      std::transform(text.begin(), text.end(), small_.begin(), asciiLower);
      view_ = std::string_view(small_.data(), text.size());
      return;
    }
    if (ascii) {
      large_.resize(text.size());
      std::transform(text.begin(), text.end(), large_.begin(), asciiLower);
    } else {
      icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
          icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
      unicode.toLower(icu::Locale::getRoot());
      unicode.toUTF8String(large_);
    }
    view_ = large_;
  }

  LowerCased(const LowerCased&) = delete;
  LowerCased& operator=(const LowerCased&) = delete;

  std::string_view view() const { return view_; }

 private:
  std::array<char, 128> small_;
  std::string large_;
  std::string_view view_;
};

AppCategory fallbackCategory(std::string_view bundleID) {
  std::vector<std::string> prefixes;
  prefixes.emplace_back(bundleID);
  return AppCategory{PrefixList(std::move(prefixes)), TokenType::input, 8, "Other", false};
}

}  // namespace

AppCategory category(std::string_view bundleID) {
  const LowerCased lowered(bundleID);
  if (const AppCategory* found = prefixTable().find(lowered.view())) return *found;
  if (const AppCategory* found = linuxAppCategory(lowered.view())) return *found;
  return fallbackCategory(bundleID);
}

}  // namespace noeda
