#include "store/export_documents.h"

#include "model/app_preferences.h"
#include "model/session_json.h"
#include "runtime/date_formatter.h"
#include "runtime/log.h"
#include "store/csv_history.h"
#include "store/day_keys.h"
#include "store/day_store.h"
#include "store/markdown_summary.h"

namespace noeda {

std::string exportedHistoryCSV(const DayStore& store, const DefaultsStore& defaults,
                               const Calendar& calendar) {
  // The same day keys the store writes under, so every entry finds its day.
  const DateFormatter dayKey = DateFormatter::dayKey(calendar);
  const SessionsOfDay sessionsOf =
      [&](const HistoryDay& entry) -> std::optional<std::vector<ActivitySession>> {
    if (entry.isToday) return store.sessions.get();
    const auto bytes = defaults.dataForKey(sessionsKey(dayKey, entry.date));
    if (!bytes) return std::nullopt;
    auto decoded = decodeSessions(*bytes);
    if (!decoded) {
      debugLog("export: the stored day " + dayKey.string(entry.date) + " is unreadable");
    }
    return decoded;
  };
  return historyCSV(store.extendedHistory, sessionsOf, AppPreferences::dailyBaseline(defaults),
                    calendar, dayKey);
}

std::string exportedMarkdownSummary(const DayStore& store, const Calendar& calendar,
                                    TimePoint now) {
  const std::vector<ActivitySession>& sessions = store.sessions;
  const SummaryFigures figures{
      DateFormatter::mediumDate(calendar).string(now),
      sessions,
      store.totalWeighted,
      store.tokensByType,
      store.contextSaturation(),
      store.temperature(),
      store.cachedVelocity,
      store.weekOverWeekData,
  };
  return markdownSummary(figures, calendar);
}

}  // namespace noeda
