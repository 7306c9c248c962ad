#include "simulation/heap_meter.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace noeda::test {
namespace {

// Process-wide rather than per thread: the program's work on helper threads
// counts too, and nothing of the test runs while the program does.
std::atomic<bool> counting{false};
std::atomic<std::int64_t> inUse{0};

// Every block starts with this header, padded to the block's alignment.
struct Header {
  std::size_t size;
  bool counted;
};

std::size_t headerRoom(std::size_t alignment) {
  return std::max<std::size_t>(alignment, alignof(std::max_align_t));
}

void* take(std::size_t size, std::size_t alignment) noexcept {
  const std::size_t room = headerRoom(alignment);
  void* base = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    base = std::malloc(room + size);
  } else {
    // aligned_alloc wants a multiple of the alignment.
    const std::size_t total = (room + size + alignment - 1) / alignment * alignment;
    base = std::aligned_alloc(alignment, total);
  }
  if (base == nullptr) return nullptr;
  auto* header = static_cast<Header*>(base);
  header->size = size;
  header->counted = counting.load(std::memory_order_relaxed);
  if (header->counted) inUse.fetch_add(static_cast<std::int64_t>(size));
  return static_cast<char*>(base) + room;
}

void* takeOrThrow(std::size_t size, std::size_t alignment) {
  if (void* block = take(size, alignment)) return block;
  throw std::bad_alloc();
}

void give(void* block, std::size_t alignment) noexcept {
  if (block == nullptr) return;
  void* base = static_cast<char*>(block) - headerRoom(alignment);
  const auto* header = static_cast<const Header*>(base);
  if (header->counted) inUse.fetch_sub(static_cast<std::int64_t>(header->size));
  std::free(base);
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

std::size_t aligned(std::align_val_t alignment) { return static_cast<std::size_t>(alignment); }

}  // namespace

std::int64_t HeapMeter::bytesInUse() { return inUse.load(); }

bool HeapMeter::isCounting() { return counting.load(); }

HeapMeter::Scope::Scope(bool on) : previous_(counting.exchange(on)) {}

HeapMeter::Scope::~Scope() { counting.store(previous_); }

}  // namespace noeda::test

using noeda::test::aligned;
using noeda::test::give;
using noeda::test::kPlain;
using noeda::test::take;
using noeda::test::takeOrThrow;

void* operator new(std::size_t size) { return takeOrThrow(size, kPlain); }
void* operator new[](std::size_t size) { return takeOrThrow(size, kPlain); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return take(size, kPlain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return take(size, kPlain);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return takeOrThrow(size, aligned(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return takeOrThrow(size, aligned(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return take(size, aligned(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return take(size, aligned(alignment));
}

void operator delete(void* block) noexcept { give(block, kPlain); }
void operator delete[](void* block) noexcept { give(block, kPlain); }
void operator delete(void* block, std::size_t) noexcept { give(block, kPlain); }
void operator delete[](void* block, std::size_t) noexcept { give(block, kPlain); }
void operator delete(void* block, const std::nothrow_t&) noexcept { give(block, kPlain); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { give(block, kPlain); }
void operator delete(void* block, std::align_val_t alignment) noexcept {
  give(block, aligned(alignment));
}
void operator delete[](void* block, std::align_val_t alignment) noexcept {
  give(block, aligned(alignment));
}
void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept {
  give(block, aligned(alignment));
}
void operator delete[](void* block, std::size_t, std::align_val_t alignment) noexcept {
  give(block, aligned(alignment));
}
void operator delete(void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  give(block, aligned(alignment));
}
void operator delete[](void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  give(block, aligned(alignment));
}
