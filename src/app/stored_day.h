#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/time.h"

namespace noeda {

// Today as the store holds it, for the modes that run without the program:
// the day store's own reading of the stored days, on a scheduler of its
// own that runs only when asked, posting no notification. What the store
// would write on the way (a demo run's leftovers put back) goes to
// `defaults`, which a caller keeps from the file.
class StoredDay {
 public:
  StoredDay(DefaultsStore& defaults, const Calendar& calendar, TimePoint now);
  ~StoredDay();
  StoredDay(const StoredDay&) = delete;
  StoredDay& operator=(const StoredDay&) = delete;

  std::int64_t totalWeighted() const;
  double saturation() const;

  // The export's documents; the history figures are computed first.
  std::string markdownSummary();
  std::string historyCSV();

 private:
  struct Parts;
  void computeHistory();

  std::unique_ptr<Parts> parts_;
};

}  // namespace noeda
