#include "store/export_manager.h"

#include "model/app_preferences.h"
#include "model/session_json.h"
#include "runtime/atomic_file.h"
#include "runtime/date_formatter.h"
#include "runtime/log.h"
#include "store/csv_history.h"
#include "store/day_keys.h"
#include "store/day_store.h"
#include "store/markdown_summary.h"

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
  // The same day keys the store writes under, so every entry finds its day.
  const DateFormatter dayKey = DateFormatter::dayKey(calendar_);
  const SessionsOfDay sessionsOf =
      [&](const HistoryDay& entry) -> std::optional<std::vector<ActivitySession>> {
    if (entry.isToday) return store_.sessions.get();
    const auto bytes = defaults_.dataForKey(sessionsKey(dayKey, entry.date));
    if (!bytes) return std::nullopt;
    auto decoded = decodeSessions(*bytes);
    if (!decoded) {
      debugLog("export: the stored day " + dayKey.string(entry.date) + " is unreadable");
    }
    return decoded;
  };
  return noeda::historyCSV(store_.extendedHistory, sessionsOf,
                           AppPreferences::dailyBaseline(defaults_), calendar_, dayKey);
}

std::string ExportManager::markdownSummary() const {
  const std::vector<ActivitySession>& sessions = store_.sessions;
  const SummaryFigures figures{
      DateFormatter::mediumDate(calendar_).string(scheduler_.now()),
      sessions,
      store_.totalWeighted,
      store_.tokensByType,
      store_.contextSaturation(),
      store_.temperature(),
      store_.cachedVelocity,
      store_.weekOverWeekData,
  };
  return noeda::markdownSummary(figures, calendar_);
}

}  // namespace noeda
