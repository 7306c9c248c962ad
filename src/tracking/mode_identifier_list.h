#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/prefix_table.h"

namespace noeda {

// The identifiers of one work-mode rule: prefixes tested exactly as written
// (plain, case-sensitive), then Linux desktop-entry IDs, which an identifier
// matches when it equals one or continues it with '.', '-' or '_', letter
// case ignored.
class ModeIdentifierList {
 public:
  ModeIdentifierList(std::span<const std::string_view> prefixes,
                     std::span<const std::string_view> linuxIDs);

  // `lowerCased` is `identifier` as lowerCased() gives it; callers that test
  // one identifier against several lists lower it once.
  bool matches(std::string_view identifier, std::string_view lowerCased) const;

  // ASCII letters lowered; desktop-entry IDs are ASCII.
  static std::string lowerCased(std::string_view identifier);

 private:
  std::span<const std::string_view> prefixes_;
  PrefixTable linuxIDs_;
};

}  // namespace noeda
