#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/token_type.h"

namespace noeda {

// An immutable list of bundle-identifier prefixes, shared between copies.
// Every lookup returns a category by value, so copying one must not copy
// its twenty-odd strings.
class PrefixList {
 public:
  using const_iterator = std::vector<std::string>::const_iterator;
  using value_type = std::string;

  PrefixList() = default;
  PrefixList(std::initializer_list<std::string> prefixes);
  PrefixList(std::vector<std::string> prefixes);

  const std::vector<std::string>& items() const { return list_ ? *list_ : noItems(); }
  const_iterator begin() const { return items().begin(); }
  const_iterator end() const { return items().end(); }
  std::size_t size() const { return items().size(); }
  bool empty() const { return items().empty(); }
  const std::string& operator[](std::size_t i) const { return items()[i]; }

  friend bool operator==(const PrefixList& a, const PrefixList& b) {
    return a.list_ == b.list_ || a.items() == b.items();
  }

 private:
  static const std::vector<std::string>& noItems();

  std::shared_ptr<const std::vector<std::string>> list_;
};

// How time in a family of applications is counted.
struct AppCategory {
  PrefixList bundleIDPrefixes;
  TokenType tokenType{};
  std::int64_t tokensPerMinute = 0;
  std::string displayName;
  // The activity monitor looks for an AI command-line assistant only while a
  // terminal is in front.
  bool isTerminal = false;

  friend bool operator==(const AppCategory&, const AppCategory&) = default;
};

}  // namespace noeda
