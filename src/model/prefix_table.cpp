#include "model/prefix_table.h"

#include <algorithm>
#include <cstring>

namespace noeda {
namespace {

constexpr std::size_t kHeadBytes = sizeof(std::uint64_t);

std::uint64_t headOf(std::string_view text) {
  std::uint64_t head = 0;
  std::memcpy(&head, text.data(), std::min(text.size(), kHeadBytes));
  return head;
}

std::uint64_t maskOf(std::size_t length) {
  unsigned char bytes[kHeadBytes] = {};
  std::memset(bytes, 0xFF, std::min(length, kHeadBytes));
  std::uint64_t mask = 0;
  std::memcpy(&mask, bytes, kHeadBytes);
  return mask;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

PrefixTable::PrefixTable(
    const std::vector<std::pair<std::string_view, const AppCategory*>>& prefixes) {
  keyLength_ = kHeadBytes;
  for (const auto& entry : prefixes) keyLength_ = std::min(keyLength_, entry.first.size());
  keyMask_ = maskOf(keyLength_);

  entries_.reserve(prefixes.size());
  for (const auto& [prefix, category] : prefixes) {
    std::string lowered(prefix);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), asciiLower);
    const auto tail = static_cast<std::uint32_t>(tails_.size());
    if (lowered.size() > kHeadBytes) tails_.append(lowered, kHeadBytes);
    entries_.push_back({headOf(lowered), maskOf(lowered.size()),
                        static_cast<std::uint32_t>(lowered.size()), tail, category});
  }
  // Stable, so equally long prefixes keep the order they were added in.
  std::stable_sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
    const std::uint64_t keyA = a.head & keyMask_;
    const std::uint64_t keyB = b.head & keyMask_;
    return keyA != keyB ? keyA < keyB : a.length > b.length;
  });
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const std::uint64_t key = entries_[i].head & keyMask_;
    if (groups_.empty() || groups_.back().key != key) groups_.push_back({key, i, i});
    groups_.back().end = i + 1;
  }
}

const AppCategory* PrefixTable::find(std::string_view lowerCasedID, Accept accept) const {
  // Every prefix has the key's length, so a shorter identifier matches none.
  if (lowerCasedID.size() < keyLength_) return nullptr;
  const std::uint64_t head = headOf(lowerCasedID);
  const std::uint64_t key = head & keyMask_;
  const auto group = std::lower_bound(groups_.begin(), groups_.end(), key,
                                      [](const Group& g, std::uint64_t k) { return g.key < k; });
  if (group == groups_.end() || group->key != key) return nullptr;

  const auto end = entries_.begin() + group->end;
  // Prefixes longer than the identifier cannot match; skip them at once.
  auto it = std::partition_point(entries_.begin() + group->begin, end,
                                 [&](const Entry& e) { return e.length > lowerCasedID.size(); });
  for (; it != end; ++it) {
    if ((head & it->mask) != it->head) continue;
    if (it->length > kHeadBytes &&
        std::memcmp(lowerCasedID.data() + kHeadBytes, tails_.data() + it->tail,
                    it->length - kHeadBytes) != 0) {
      continue;
    }
    if (accept == nullptr || accept(lowerCasedID, it->length)) return it->category;
  }
  return nullptr;
}

bool endsAtIdentifierBoundary(std::string_view identifier, std::size_t prefixLength) {
  if (prefixLength == identifier.size()) return true;
  const char next = identifier[prefixLength];
  return next == '.' || next == '-' || next == '_';
}

}  // namespace noeda
