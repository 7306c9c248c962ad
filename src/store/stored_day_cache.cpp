#include "store/stored_day_cache.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "model/session_json.h"
#include "store/saturating.h"

namespace noeda {
namespace {

// Enough for the ninety days of a run and the days a long-running process
// leaves behind; beyond it the keys not asked for go.
constexpr std::size_t kMaxSlots = 256;

// Most runs miss one day (today, rewritten by every addition) and read it on
// the caller's thread. The first run after start-up misses all ninety; their
// decoding is spread over a few threads, which inherit the caller's priority.
constexpr std::size_t kMissesPerThread = 12;
constexpr std::size_t kMaxThreads = 4;

}  // namespace

struct StoredDayCache::State {
  struct Slot {
    // Unique per slot ever made: a reader that started before the key changed
    // finds a different stamp, or no slot, and keeps its result to itself.
    std::uint64_t stamp = 0;
    std::optional<StoredDaySummary> summary;
  };

  std::mutex mutex;
  std::uint64_t lastStamp = 0;
  std::map<std::string, Slot, std::less<>> slots;

  void invalidate(std::string_view key) {
    std::lock_guard lock(mutex);
    const auto found = slots.find(key);
    if (found != slots.end()) slots.erase(found);
  }
};

StoredDayCache::StoredDayCache(DefaultsStore& defaults, const Calendar& calendar)
    : defaults_(defaults), calendar_(calendar), state_(std::make_shared<State>()) {
  subscription_ =
      defaults_.observeChanges([state = state_](std::string_view key) { state->invalidate(key); });
}

StoredDayCache::~StoredDayCache() = default;

StoredDaySummary StoredDayCache::summarize(const DefaultsStore& defaults, const Calendar& calendar,
                                           const std::string& key) {
  StoredDaySummary summary;
  const auto data = defaults.dataForKey(key);
  if (!data) return summary;
  const auto sessions = decodeSessions(*data);
  if (!sessions) return summary;
  summary.decoded = true;
  for (const ActivitySession& session : *sessions) {
    const std::int64_t tokens = session.weightedTokens();
    summary.total = saturatingAdd(summary.total, tokens);
    auto& hourTotal =
        summary.hourTotals[static_cast<std::size_t>(calendar.hour(session.startTime))];
    hourTotal = saturatingAdd(hourTotal, tokens);
  }
  return summary;
}

std::vector<StoredDaySummary> StoredDayCache::summaries(
    const std::vector<std::string>& keys) const {
  std::vector<StoredDaySummary> result(keys.size());
  struct Miss {
    std::size_t index;
    std::uint64_t stamp;
  };
  std::vector<Miss> misses;
  {
    std::lock_guard lock(state_->mutex);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      auto [slot, made] = state_->slots.try_emplace(keys[i]);
      if (made) slot->second.stamp = ++state_->lastStamp;
      if (slot->second.summary) {
        result[i] = *slot->second.summary;
      } else {
        misses.push_back({i, slot->second.stamp});
      }
    }
  }
  if (misses.empty()) return result;

  // Read outside the lock: a change meanwhile removes the slot, so what was
  // read is used for this run only.
  const auto readMisses = [&](std::size_t first, std::size_t step) {
    for (std::size_t i = first; i < misses.size(); i += step) {
      result[misses[i].index] = summarize(defaults_, calendar_, keys[misses[i].index]);
    }
  };
  const std::size_t threads =
      std::min({kMaxThreads, misses.size() / kMissesPerThread,
                static_cast<std::size_t>(std::max(1u, std::thread::hardware_concurrency()))});
  if (threads <= 1) {
    readMisses(0, 1);
  } else {
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
      try {
        helpers.emplace_back(readMisses, t, threads);
      } catch (const std::system_error&) {
        readMisses(t, threads);  // no thread to be had: this one does that share too
      }
    }
    readMisses(0, threads);
  }

  std::lock_guard lock(state_->mutex);
  for (const Miss& miss : misses) {
    const auto slot = state_->slots.find(keys[miss.index]);
    if (slot != state_->slots.end() && slot->second.stamp == miss.stamp) {
      slot->second.summary = result[miss.index];
    }
  }
  if (state_->slots.size() > kMaxSlots) {
    const std::set<std::string_view> wanted(keys.begin(), keys.end());
    std::erase_if(state_->slots, [&](const auto& slot) { return !wanted.contains(slot.first); });
  }
  return result;
}

}  // namespace noeda
