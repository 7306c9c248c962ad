#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/activity_session.h"
#include "model/defaults_store.h"
#include "model/token_type.h"
#include "runtime/calendar.h"
#include "runtime/date_formatter.h"
#include "runtime/time.h"

namespace noeda {

// One session of the demo's day, within the given clock hour.
struct HourBlock {
  std::int64_t hour;
  std::int64_t raw;
  TokenType type;
  std::string_view app;
  std::string_view name;
};

// One stored demo day: a single session worth `weighted` tokens.
struct DemoDay {
  std::int64_t daysAgo;
  std::int64_t weighted;
  TokenType type;
};

inline constexpr std::array<HourBlock, 8> demoHourBlocks{{
    {9, 800, TokenType::reasoning, "com.microsoft.VSCode", "VS Code"},
    {10, 1440, TokenType::ai, "com.anthropic.claude", "Claude (web)"},
    {11, 600, TokenType::reasoning, "com.apple.dt.Xcode", "Xcode"},
    {12, 800, TokenType::input, "us.zoom.xos", "Zoom"},
    {13, 1200, TokenType::output, "com.tinyspeck.slackmacgap", "Slack"},
    {14, 1600, TokenType::ai, "com.anthropic.claude", "Claude (web)"},
    {15, 733, TokenType::reasoning, "com.microsoft.VSCode", "VS Code"},
    {16, 800, TokenType::input, "com.google.Chrome", "Chrome"},
}};

// No row for seven days ago: the history shows a gap between the weeks.
inline constexpr std::array<DemoDay, 12> demoDays{{
    {6, 13500, TokenType::output},
    {5, 7200, TokenType::input},
    {4, 19200, TokenType::ai},
    {3, 16800, TokenType::reasoning},
    {2, 9500, TokenType::input},
    {1, 22000, TokenType::ai},
    {13, 11000, TokenType::output},
    {12, 8400, TokenType::input},
    {11, 15600, TokenType::ai},
    {10, 14200, TokenType::reasoning},
    {9, 6800, TokenType::input},
    {8, 18500, TokenType::ai},
}};

// Whether stored day bytes are a day the demo wrote: one session whose
// application is a "demo." pseudo-identifier.
bool isDemoMadeDay(std::string_view bytes);

// Puts back the user's values a demo run left in its backup when it ended
// before cleaning up (killed, a power cut). Call before anything reads the
// history. Returns whether there was such a backup.
bool restoreLeftoverDemoBackup(DefaultsStore& defaults, const Calendar& calendar, TimePoint now);

// The storage side of the demo data set: the days 0 to 30 back, their
// backup under "noeda.demo.backup" and its restoration. Main thread.
class DemoDataSet {
 public:
  DemoDataSet(DefaultsStore& defaults, const Calendar& calendar, const DateFormatter& dayKey);

  // Backs up the user's values of the affected days, clears days 8 to 30
  // back and writes the demo days.
  void replaceStoredDays(TimePoint now) const;

  // The ledger shown as today's, dated the previous calendar day.
  std::vector<ActivitySession> todaySessions(TimePoint now) const;

  // Puts the backed-up values back, drops the demo's days wherever the
  // history would still show them, and removes the backup.
  void restoreStoredDays(TimePoint now) const;

 private:
  void storeBackup(TimePoint now) const;
  void writeDemoDays(TimePoint now) const;
  std::vector<TimePoint> affectedDays(TimePoint now, int first, int last) const;

  DefaultsStore& defaults_;
  const Calendar& calendar_;
  const DateFormatter& dayKey_;
};

}  // namespace noeda
