#include "store/demo_data.h"

#include <cmath>
#include <set>
#include <string>

#include "model/activity_session.h"
#include "model/session_json.h"
#include "runtime/log.h"
#include "store/day_keys.h"
#include "store/demo_backup.h"
#include "store/history_analytics.h"

namespace noeda {
namespace {

constexpr int kLastAffectedOffset = 30;
constexpr int kFirstClearedOffset = 8;

std::optional<DemoBackup> readBackup(const DefaultsStore& defaults) {
  const auto bytes = defaults.dataForKey(demoBackupKey);
  if (!bytes) return std::nullopt;
  return decodeDemoBackup(*bytes);
}

void restoreSessions(DefaultsStore& defaults, const std::string& key, const DemoBackup& backup) {
  if (const auto entry = backup.find(key); entry != backup.end()) {
    defaults.setData(entry->second, key);
  } else {
    defaults.removeObjectForKey(key);
  }
}

void restoreRecovery(DefaultsStore& defaults, const std::string& key, const DemoBackup& backup) {
  const auto entry = backup.find(key);
  const auto value = entry == backup.end() ? std::nullopt : decodeBackupInteger(entry->second);
  if (value) {
    defaults.setInteger(*value, key);
  } else {
    defaults.removeObjectForKey(key);
  }
}

}  // namespace

bool isDemoMadeDay(std::string_view bytes) {
  const auto sessions = decodeSessions(bytes);
  return sessions && sessions->size() == 1 && sessions->front().appBundleID.starts_with("demo.");
}

bool restoreLeftoverDemoBackup(DefaultsStore& defaults, const Calendar& calendar, TimePoint now) {
  if (!defaults.hasKey(demoBackupKey)) return false;
  const DateFormatter dayKey = DateFormatter::dayKey(calendar);
  DemoDataSet(defaults, calendar, dayKey).restoreStoredDays(now);
  debugLog("demo: the user's days are back from a run that never cleaned up");
  return true;
}

DemoDataSet::DemoDataSet(DefaultsStore& defaults, const Calendar& calendar,
                         const DateFormatter& dayKey)
    : defaults_(defaults), calendar_(calendar), dayKey_(dayKey) {}

std::vector<TimePoint> DemoDataSet::affectedDays(TimePoint now, int first, int last) const {
  std::vector<TimePoint> days;
  for (int offset = first; offset <= last; ++offset) {
    if (const auto day = calendar_.addingDays(-offset, now)) days.push_back(*day);
  }
  return days;
}

void DemoDataSet::replaceStoredDays(TimePoint now) const {
  storeBackup(now);
  for (const TimePoint day : affectedDays(now, kFirstClearedOffset, kLastAffectedOffset)) {
    defaults_.removeObjectForKey(sessionsKey(dayKey_, day));
    defaults_.removeObjectForKey(recoveryKey(dayKey_, day));
  }
  writeDemoDays(now);
}

void DemoDataSet::storeBackup(TimePoint now) const {
  // A backup still stored is all that is left of the user's values of an
  // earlier run that never cleaned up: its entries stay where storage holds
  // the demo's own days (or nothing, where the demo cleared). A value the
  // user stored since, on a key the demo never writes (today's), is newer
  // than the backup's and wins.
  const std::optional<DemoBackup> older = readBackup(defaults_);
  DemoBackup backup = older.value_or(DemoBackup{});
  const auto keep = [&](const std::string& key, std::string bytes, bool demoMade) {
    if (!demoMade) backup.insert_or_assign(key, std::move(bytes));
  };
  for (const TimePoint day : affectedDays(now, 0, kLastAffectedOffset)) {
    const std::string sessions = sessionsKey(dayKey_, day);
    if (auto bytes = defaults_.dataForKey(sessions)) {
      const bool demoMade = older && isDemoMadeDay(*bytes);
      keep(sessions, std::move(*bytes), demoMade);
    }
    const std::string recovery = recoveryKey(dayKey_, day);
    if (const std::int64_t value = defaults_.integerForKey(recovery); value >= 1) {
      keep(recovery, std::to_string(value), false);
    }
  }
  defaults_.setData(encodeDemoBackup(backup), demoBackupKey);
}

void DemoDataSet::writeDemoDays(TimePoint now) const {
  for (const DemoDay& demo : demoDays) {
    const auto day = calendar_.addingDays(static_cast<int>(-demo.daysAgo), now);
    if (!day) continue;
    const ActivitySession session = makeActivitySession(
        "demo." + std::string(rawValue(demo.type)), std::string(label(demo.type)), demo.type,
        calendar_.settingTime(9, 0, 0, *day).value_or(*day),
        calendar_.settingTime(18, 0, 0, *day).value_or(*day),
        static_cast<std::int64_t>(
            std::trunc(static_cast<double>(demo.weighted) / weight(demo.type))));
    defaults_.setData(encodeSessions({session}), sessionsKey(dayKey_, *day));
  }
}

std::vector<ActivitySession> DemoDataSet::todaySessions(TimePoint now) const {
  const TimePoint base = calendar_.addingDays(-1, now).value_or(now);
  std::vector<ActivitySession> sessions;
  for (const HourBlock& block : demoHourBlocks) {
    const int hour = static_cast<int>(block.hour);
    const auto start = calendar_.settingTime(hour, 0, 0, base);
    const auto end = calendar_.settingTime(hour, 55, 0, base);
    if (!start || !end) continue;
    sessions.push_back(makeActivitySession(std::string(block.app), std::string(block.name),
                                           block.type, *start, *end, block.raw));
  }
  return sessions;
}

void DemoDataSet::restoreStoredDays(TimePoint now) const {
  const std::optional<DemoBackup> backup = readBackup(defaults_);
  const std::vector<TimePoint> days = affectedDays(now, 0, kLastAffectedOffset);
  if (backup) {
    std::set<std::string, std::less<>> restored;
    for (const TimePoint day : days) {
      const std::string sessions = sessionsKey(dayKey_, day);
      const std::string recovery = recoveryKey(dayKey_, day);
      restoreSessions(defaults_, sessions, *backup);
      restoreRecovery(defaults_, recovery, *backup);
      restored.insert(sessions);
      restored.insert(recovery);
    }
    // Entries of days outside today's window come from a load on an earlier
    // day (or one that crossed midnight); they are the user's values too.
    for (const auto& [key, bytes] : *backup) {
      if (restored.contains(key)) continue;
      if (key.starts_with(sessionsKeyPrefix)) {
        restoreSessions(defaults_, key, *backup);
      } else if (key.starts_with(recoveryKeyPrefix)) {
        restoreRecovery(defaults_, key, *backup);
      } else {
        debugLog("demo backup: entry with an unknown key left out");
      }
    }
  } else {
    // Without a backup only the demo's own days are known to be safe to drop.
    for (const TimePoint day : days) {
      const std::string sessions = sessionsKey(dayKey_, day);
      const auto bytes = defaults_.dataForKey(sessions);
      if (bytes && isDemoMadeDay(*bytes)) defaults_.removeObjectForKey(sessions);
    }
  }
  // A run killed before its clean-up is put right at the next start, which
  // may come weeks later: the demo's days have left the window by then but
  // are still in the history. Before the backup goes, so a kill here
  // leaves this to the start after.
  for (const TimePoint day : affectedDays(now, kLastAffectedOffset + 1, historyDayCount - 1)) {
    const std::string sessions = sessionsKey(dayKey_, day);
    if (backup && backup->contains(sessions)) continue;
    const auto bytes = defaults_.dataForKey(sessions);
    if (bytes && isDemoMadeDay(*bytes)) defaults_.removeObjectForKey(sessions);
  }
  defaults_.removeObjectForKey(demoBackupKey);
}

}  // namespace noeda
