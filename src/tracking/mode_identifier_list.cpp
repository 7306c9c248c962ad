#include "tracking/mode_identifier_list.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace noeda {
namespace {

// The table answers with a category; these lists only need to know whether
// anything matched, so every entry names this one.
const AppCategory kListed{};

PrefixTable makeTable(std::span<const std::string_view> ids) {
  std::vector<std::pair<std::string_view, const AppCategory*>> entries;
  entries.reserve(ids.size());
  for (std::string_view id : ids) entries.emplace_back(id, &kListed);
  return PrefixTable(entries);
}

}  // namespace

ModeIdentifierList::ModeIdentifierList(std::span<const std::string_view> prefixes,
                                       std::span<const std::string_view> linuxIDs)
    : prefixes_(prefixes), linuxIDs_(makeTable(linuxIDs)) {}

bool ModeIdentifierList::matches(std::string_view identifier, std::string_view lowerCased) const {
  for (std::string_view prefix : prefixes_) {
    if (identifier.starts_with(prefix)) return true;
  }
  return linuxIDs_.find(lowerCased, endsAtIdentifierBoundary) != nullptr;
}

std::string ModeIdentifierList::lowerCased(std::string_view identifier) {
  std::string lowered(identifier);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lowered;
}

}  // namespace noeda
