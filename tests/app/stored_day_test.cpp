#include "app/stored_day.h"

#include <gtest/gtest.h>

#include <string>

#include "model/app_preferences.h"
#include "platform/sqlite/read_only_defaults_store.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "store/day_store_harness.h"
#include "store/export_documents.h"
#include "support/temporary_folder.h"
#include "support/utc_instant.h"

namespace noeda::test {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

// An evening in Berlin with today's sessions, a recovery, and days of the
// last two weeks stored, as the program leaves them.
class StoredDayTest : public ::testing::Test {
 protected:
  StoredDayTest() : h("Europe/Berlin", 2026, 3, 18, 21, 15) {
    const TimePoint now = h.scheduler.now();
    storeSessions(now, {makeSession(TokenType::reasoning, 400, now - hours(3)),
                        makeSession(TokenType::input, 300, now - minutes(20))});
    h.defaults.setInteger(200, h.recoveryKey(now));
    for (int back : {1, 6, 9}) {
      const TimePoint day = h.daysAgo(back);
      storeSessions(day, {makeSession(TokenType::output, 1000 * back, day)});
    }
    h.defaults.setInteger(2000, AppPreferences::dailyTokenBaseline);
  }

  void storeSessions(TimePoint day, const std::vector<ActivitySession>& sessions) {
    h.defaults.setData(encodeSessions(sessions), h.sessionsKey(day));
  }

  Harness h;
};

TEST_F(StoredDayTest, GivesTheFiguresAndDocumentsTheProgramWould) {
  DayStore& program = h.start();
  h.scheduler.runUntilIdle();
  const TimePoint now = h.scheduler.now();

  StoredDay day(h.defaults, h.calendar, now);
  // 400 reasoning tokens weigh 1200, 300 input 300, less 200 recovered.
  EXPECT_EQ(day.totalWeighted(), 1300);
  EXPECT_EQ(day.totalWeighted(), program.totalWeighted.get());
  EXPECT_DOUBLE_EQ(day.saturation(), 0.65);

  const std::string summary = day.markdownSummary();
  EXPECT_EQ(summary, exportedMarkdownSummary(program, h.calendar, now));
  // The history was computed: the last hour comes from it.
  EXPECT_NE(summary.find("**Last hour:** 300"), std::string::npos) << summary;

  const std::string csv = day.historyCSV();
  EXPECT_EQ(csv, exportedHistoryCSV(program, h.defaults, h.calendar));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4) << csv;  // header, 3 days, today
}

TEST(StoredDayFileTest, PutsADemoRunsLeftoversBackInMemoryOnly) {
  TemporaryFolder folder;
  const auto file = folder.path() / "noeda" / "defaults.sqlite3";
  const Calendar calendar("UTC", "en_US");
  const TimePoint now = utc(2026, 5, 30, 15);
  {
    SqliteDefaultsStore defaults(file);
    defaults.setData(encodeSessions({makeSession(TokenType::input, 700, now - hours(1))}),
                     "noeda.sessions.2026-05-30");
    // A screenshot run killed before it cleaned up: the demo's day stands in
    // the user's place, the user's in the backup.
    ManualScheduler scheduler(now);
    RecordingCenter center;
    NotificationManager notifications(center, defaults, scheduler, calendar);
    DayStore(scheduler, defaults, calendar, notifications).loadDemoData();
    scheduler.runUntilIdle();
  }
  const std::string before = readFile(file);

  ReadOnlyDefaultsStore defaults(file);
  ASSERT_EQ(defaults.source(), ReadOnlyDefaultsStore::Source::file) << defaults.problem();
  EXPECT_EQ(StoredDay(defaults, calendar, now).totalWeighted(), 700);
  EXPECT_EQ(readFile(file), before);
}

}  // namespace
}  // namespace noeda::test
