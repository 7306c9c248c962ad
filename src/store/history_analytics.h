#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/activity_session.h"
#include "model/defaults_store.h"
#include "runtime/calendar.h"
#include "store/day_records.h"

namespace noeda {

// The days the history reads, today first: no figure or export looks
// further back.
inline constexpr int historyDayCount = 90;

// Turns the stored days and a snapshot of today into the history figures.
// compute() runs on a worker thread and may run on two at once.
// What it keeps of each stored day is dropped as soon as the store reports
// a write or removal of that day's key. The store and the calendar must
// outlive it.
class HistoryAnalytics {
 public:
  HistoryAnalytics(DefaultsStore& defaults, const Calendar& calendar);
  ~HistoryAnalytics();
  HistoryAnalytics(const HistoryAnalytics&) = delete;
  HistoryAnalytics& operator=(const HistoryAnalytics&) = delete;

  HistoryFigures compute(TimePoint now, std::int64_t currentTotal,
                         const std::vector<ActivitySession>& sessions) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace noeda
