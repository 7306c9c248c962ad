#pragma once

// What the crash trial's child and the test share: where the data lives,
// the calendar, the settings the child writes and how their values are
// told apart, and the lines it reports on standard output.
//
// The child writes one line per event with a single write(2), after the
// store's call has returned:
//   O                       the store is open and today loaded
//   A <sessions key> <id>   a session was added and persisted under the key
//   W <key> <value>         a setting is about to be written
//   S <key> <value>         ... and has been
//   R <recovery key> <n>    recovery was stored; the key holds n
//   h <hash>                the history CSV is about to be written
//   H <hash>                ... and has been
//   T <unix seconds>        the virtual clock after time passed
//   d                       a screenshot run's demo load begins
//   D                       ... and its clean-up has finished

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "alerts/notification_center.h"
#include "alerts/notification_manager.h"
#include "model/app_preferences.h"
#include "model/defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/manual_scheduler.h"
#include "store/day_store.h"
#include "store/demo_data.h"

namespace noeda::test {

inline constexpr std::string_view trialTimeZone = "America/New_York";
inline constexpr std::string_view trialLocale = "en_US";

inline std::filesystem::path trialDatabase(const std::filesystem::path& folder) {
  return folder / "noeda" / "defaults.sqlite3";
}

inline std::filesystem::path trialHistoryFile(const std::filesystem::path& folder) {
  return folder / "history.csv";
}

// The settings the child writes, one stored kind each. The value written is
// made from a number the child reports, so the test can tell whose write a
// stored value is.
enum class SettingKind { integer, real, boolean, text };

struct TrialSetting {
  std::string_view key;
  SettingKind kind;
};

inline constexpr TrialSetting trialSettings[] = {
    {AppPreferences::dailyTokenBaseline, SettingKind::integer},
    {AppPreferences::proEndOfDayTime, SettingKind::real},
    {AppPreferences::proAlertEnabled, SettingKind::boolean},
    {AppPreferences::menuBarStyle, SettingKind::text},
};

inline const TrialSetting* findTrialSetting(std::string_view key) {
  for (const TrialSetting& setting : trialSettings) {
    if (setting.key == key) return &setting;
  }
  return nullptr;
}

inline std::string settingText(std::int64_t number) { return "style-" + std::to_string(number); }

inline void writeTrialSetting(DefaultsStore& defaults, const TrialSetting& setting,
                              std::int64_t number) {
  switch (setting.kind) {
    case SettingKind::integer:
      defaults.setInteger(number, setting.key);
      break;
    case SettingKind::real:
      defaults.setDouble(static_cast<double>(number) + 0.5, setting.key);
      break;
    case SettingKind::boolean:
      defaults.setBool(number % 2 == 1, setting.key);
      break;
    case SettingKind::text:
      defaults.setString(settingText(number), setting.key);
      break;
  }
}

inline bool holdsTrialSetting(const DefaultsStore& defaults, const TrialSetting& setting,
                              std::int64_t number) {
  if (!defaults.hasKey(setting.key)) return false;
  switch (setting.kind) {
    case SettingKind::integer:
      return defaults.integerForKey(setting.key) == number;
    case SettingKind::real:
      return defaults.doubleForKey(setting.key) == static_cast<double>(number) + 0.5;
    case SettingKind::boolean:
      return defaults.boolForKey(setting.key) == (number % 2 == 1);
    case SettingKind::text:
      return defaults.stringForKey(setting.key) == settingText(number);
  }
  return false;
}

// FNV-1a: the same in both processes, unlike std::hash.
inline std::uint64_t contentHash(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Posts nothing: the trials are about storage.
class SilentNotificationCenter final : public NotificationCenter {
 public:
  void requestAuthorization(std::function<void(bool)> completion) override { completion(false); }
  void add(const NotificationRequest&) override {}
  void removePending(const std::vector<std::string>&) override {}
};

// The day store as the program starts it: a screenshot run that died
// before its clean-up has its demo days replaced by the user's first.
class ProgramStore {
 public:
  ProgramStore(ManualScheduler& scheduler, DefaultsStore& defaults, const Calendar& calendar)
      : scheduler_(scheduler), notifications_(center_, defaults, scheduler, calendar) {
    restoreLeftoverDemoBackup(defaults, calendar, scheduler.now());
    store_ = std::make_unique<DayStore>(scheduler, defaults, calendar, notifications_);
  }
  // In the program's order: the store goes, the scheduler finishes the
  // history computations still queued, then the notifications they reach.
  ~ProgramStore() {
    store_.reset();
    scheduler_.runUntilIdle();
  }
  ProgramStore(const ProgramStore&) = delete;
  ProgramStore& operator=(const ProgramStore&) = delete;

  DayStore& store() { return *store_; }

 private:
  ManualScheduler& scheduler_;
  SilentNotificationCenter center_;
  NotificationManager notifications_;
  std::unique_ptr<DayStore> store_;
};

}  // namespace noeda::test
