#include "store/export_manager.h"

#include "runtime/atomic_file.h"
#include "runtime/date_formatter.h"
#include "runtime/log.h"
#include "store/export_documents.h"

namespace noeda {

ExportManager::ExportManager(Scheduler& scheduler, DayStore& store, DefaultsStore& defaults,
                             const Calendar& calendar, SaveDialog& dialog, Pasteboard& pasteboard)
    : scheduler_(scheduler),
      store_(store),
      defaults_(defaults),
      calendar_(calendar),
      dialog_(dialog),
      pasteboard_(pasteboard) {}

void ExportManager::exportCSV() {
  const SaveDialogRequest request{
      "Export Token History",
      "noeda-" + DateFormatter::dayKey(calendar_).string(scheduler_.now()) + ".csv",
      "text/csv",
  };
  const auto path = dialog_.chooseLocation(request);
  if (!path) return;
  if (!writeFileAtomically(*path, historyCSV())) {
    debugLog("export: the history could not be written to " + *path);
  }
}

void ExportManager::copyMarkdownSummary() { pasteboard_.setString(markdownSummary()); }

std::string ExportManager::historyCSV() const {
  return exportedHistoryCSV(store_, defaults_, calendar_);
}

std::string ExportManager::markdownSummary() const {
  return exportedMarkdownSummary(store_, calendar_, scheduler_.now());
}

}  // namespace noeda
