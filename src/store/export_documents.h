#pragma once

#include <string>

#include "model/defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/time.h"

namespace noeda {

class DayStore;

// The two export documents as the store's figures give them now: the
// ninety-day history as CSV (historyCSV) and today's summary in Markdown
// (markdownSummary), titled with the day of `now`. Main thread.
std::string exportedHistoryCSV(const DayStore& store, const DefaultsStore& defaults,
                               const Calendar& calendar);
std::string exportedMarkdownSummary(const DayStore& store, const Calendar& calendar, TimePoint now);

}  // namespace noeda
