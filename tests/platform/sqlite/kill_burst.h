#pragma once

// The writes of the kill test: the helper process makes them as fast as it
// can and the test checks them after killing it. Both sides derive every key
// and value from the write's index alone.

#include <cstdint>
#include <optional>
#include <string>

#include "model/defaults_store.h"

namespace noeda::test {

inline constexpr std::size_t burstBigDataSize = 190 * 1024;

enum class BurstMode { mixed, big };

struct BurstWrite {
  std::string key;
  // Big data values rotate over a few keys so the file stays small; the key
  // then holds the last write to it.
  bool overwritesSlot = false;
  int kind = 0;  // 0 integer, 1 double, 2 Boolean, 3 string, 4 data
  std::int64_t integer = 0;
  double real = 0.0;
  bool boolean = false;
  std::string bytes;
};

inline std::string burstData(int run, int index, std::size_t size) {
  std::string bytes = "#" + std::to_string(index) + "#";
  bytes.reserve(size);
  while (bytes.size() < size) {
    bytes += static_cast<char>(
        (bytes.size() * 7 + static_cast<std::size_t>(index) * 31 + static_cast<std::size_t>(run)) &
        0xff);
  }
  return bytes;
}

// The index a big value was written by, from its first bytes.
inline std::optional<int> burstDataIndex(const std::string& bytes) {
  if (bytes.size() < 3 || bytes[0] != '#') return std::nullopt;
  const auto end = bytes.find('#', 1);
  if (end == std::string::npos) return std::nullopt;
  return std::stoi(bytes.substr(1, end - 1));
}

inline BurstWrite burstWrite(BurstMode mode, int run, int index) {
  BurstWrite write;
  const std::string prefix = "noeda.burst." + std::to_string(run) + ".";
  if (mode == BurstMode::big || index % 20 == 0) {
    const int slot = mode == BurstMode::big ? index % 4 : (index / 20) % 4;
    write.key = prefix + "big." + std::to_string(slot);
    write.overwritesSlot = true;
    write.kind = 4;
    write.bytes = burstData(run, index, burstBigDataSize);
    return write;
  }
  write.key = prefix + std::to_string(index);
  write.kind = index % 5;
  write.integer = static_cast<std::int64_t>(index) * 7919 - 3;
  write.real = index + 0.25;
  write.boolean = index % 2 == 1;
  write.bytes = write.kind == 3 ? "burst \xE2\x9C\x93 " + std::to_string(index)
                                : burstData(run, index, 100 + (index * 37) % 3000);
  return write;
}

inline void applyBurstWrite(DefaultsStore& store, const BurstWrite& write) {
  switch (write.kind) {
    case 0:
      store.setInteger(write.integer, write.key);
      break;
    case 1:
      store.setDouble(write.real, write.key);
      break;
    case 2:
      store.setBool(write.boolean, write.key);
      break;
    case 3:
      store.setString(write.bytes, write.key);
      break;
    default:
      store.setData(write.bytes, write.key);
      break;
  }
}

// Whether the store holds exactly this write's value under its key.
inline bool storeHolds(const DefaultsStore& store, const BurstWrite& write) {
  if (!store.hasKey(write.key)) return false;
  switch (write.kind) {
    case 0:
      return store.integerForKey(write.key) == write.integer;
    case 1:
      return store.doubleForKey(write.key) == write.real;
    case 2:
      return store.boolForKey(write.key) == write.boolean && !store.stringForKey(write.key);
    case 3:
      return store.stringForKey(write.key) == write.bytes;
    default:
      return store.dataForKey(write.key) == write.bytes;
  }
}

}  // namespace noeda::test
