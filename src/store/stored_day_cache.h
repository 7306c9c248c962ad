#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/subscription.h"

namespace noeda {

// What the history figures need from one stored day.
struct StoredDaySummary {
  bool decoded = false;  // false when the key is missing or its value does not decode
  std::int64_t total = 0;
  std::array<std::int64_t, 24> hourTotals{};  // by the clock hour of each session's start
  friend bool operator==(const StoredDaySummary&, const StoredDaySummary&) = default;
};

// Summaries of stored days, each decoded once and kept until its key is
// written or removed. Past days only change through the store's own writes,
// so a refresh reads nothing but the keys that changed since the last one.
// Safe to use from several threads at once; the store's change observer may
// run on any thread, even during a read.
class StoredDayCache {
 public:
  // The calendar gives the clock hours; it must outlive the cache, as must
  // the store.
  StoredDayCache(DefaultsStore& defaults, const Calendar& calendar);
  ~StoredDayCache();
  StoredDayCache(const StoredDayCache&) = delete;
  StoredDayCache& operator=(const StoredDayCache&) = delete;

  // One summary per key, in the order given.
  std::vector<StoredDaySummary> summaries(const std::vector<std::string>& keys) const;

  // The summary of a day as a fresh read gives it.
  static StoredDaySummary summarize(const DefaultsStore& defaults, const Calendar& calendar,
                                    const std::string& key);

 private:
  struct State;

  DefaultsStore& defaults_;
  const Calendar& calendar_;
  // Shared with the observer, which may still be running when the cache goes.
  std::shared_ptr<State> state_;
  Subscription subscription_;
};

}  // namespace noeda
