#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/app_category.h"

namespace noeda {

// Lower-cased identifier prefixes, each naming a category. A lookup returns
// the category of the longest prefix the identifier begins with; among
// prefixes of equal length the one added first wins. Prefixes are grouped by
// their first bytes (as many as the shortest prefix has, up to eight) and
// compared eight bytes at a time, so a lookup scans a handful of candidates
// instead of the whole list.
// The match rule of desktop-entry IDs: the prefix is the whole identifier or
// is followed by '.', '-' or '_'. A plain prefix test would let "code" claim
// "codeblocks"; desktop-entry IDs name variants of one application by
// appending after one of these.
bool endsAtIdentifierBoundary(std::string_view identifier, std::size_t prefixLength);

class PrefixTable {
 public:
  // A further test a matching prefix must pass, given the identifier and the
  // prefix's length.
  using Accept = bool (*)(std::string_view identifier, std::size_t prefixLength);

  // `prefixes` pairs each prefix (any case) with its category, in priority
  // order; the categories must outlive the table.
  explicit PrefixTable(
      const std::vector<std::pair<std::string_view, const AppCategory*>>& prefixes);

  // The category of the longest prefix that `lowerCasedID` begins with and
  // that `accept` (when given) allows; null when there is none.
  const AppCategory* find(std::string_view lowerCasedID, Accept accept = nullptr) const;

 private:
  struct Entry {
    std::uint64_t head;  // the first eight bytes, zero-padded
    std::uint64_t mask;  // covers the bytes of `head` that belong to the prefix
    std::uint32_t length;
    std::uint32_t tail;  // offset of the bytes after the eighth in `tails_`
    const AppCategory* category;
  };
  struct Group {
    std::uint64_t key;
    std::uint32_t begin;
    std::uint32_t end;
  };

  std::size_t keyLength_ = 0;
  std::uint64_t keyMask_ = 0;
  std::vector<Entry> entries_;  // by key, then longest first, then as added
  std::vector<Group> groups_;   // by key
  std::string tails_;
};

}  // namespace noeda
