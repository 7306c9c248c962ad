#pragma once

#include <string>

#include "model/defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/scheduler.h"
#include "store/pasteboard.h"
#include "store/save_dialog.h"

namespace noeda {

class DayStore;

// The two documents made from the day store's figures: the ninety-day
// history as a CSV file where the user chooses, and today's summary in
// Markdown on the clipboard. Holds no state. Main thread.
class ExportManager {
 public:
  ExportManager(Scheduler& scheduler, DayStore& store, DefaultsStore& defaults,
                const Calendar& calendar, SaveDialog& dialog, Pasteboard& pasteboard);

  // Asks where to save, then writes historyCSV() there atomically; a cancel
  // or a failed write ends silently, and never leaves a partial file behind.
  void exportCSV();
  // Puts markdownSummary() on the clipboard.
  void copyMarkdownSummary();

  // The documents themselves.
  std::string historyCSV() const;
  std::string markdownSummary() const;

 private:
  Scheduler& scheduler_;
  DayStore& store_;
  DefaultsStore& defaults_;
  const Calendar& calendar_;
  SaveDialog& dialog_;
  Pasteboard& pasteboard_;
};

}  // namespace noeda
