#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "figure_printers.h"
#include "history_fixtures.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "runtime/date_formatter.h"
#include "store/history_analytics.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::sessionAt;
using test::sessionsKey;
using test::storeDay;
using test::utc;

class HistoryOnSqliteTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return folder_.path() / "noeda" / "defaults.sqlite3"; }

 private:
  const test::TemporaryFolder folder_;
};

TEST_F(HistoryOnSqliteTest, KeptDaysFollowWritesToTheDatabase) {
  const Calendar calendar("America/New_York", "en_US");
  const TimePoint now = utc(2026, 11, 2, 16, 0);
  const DateFormatter dayKey = DateFormatter::dayKey(calendar);
  SqliteDefaultsStore store(file());
  ASSERT_TRUE(store.isPersistent());
  for (int offset = 1; offset <= 10; ++offset) {
    storeDay(store, dayKey.string(now - offset * 24h), {sessionAt(now - offset * 24h, offset)});
  }
  HistoryAnalytics kept(store, calendar);
  const HistoryFigures before = kept.compute(now, 0, {});
  ASSERT_EQ(before.extendedHistory.size(), 11u);
  EXPECT_EQ(before.extendedHistory[1].tokens, 1);

  storeDay(store, dayKey.string(now - 24h), {sessionAt(now - 24h, 500)});
  store.removeObjectForKey(sessionsKey(dayKey.string(now - 2 * 24h)));
  store.setData("[", sessionsKey(dayKey.string(now - 3 * 24h)));
  const HistoryFigures after = kept.compute(now, 0, {});
  ASSERT_EQ(after.extendedHistory.size(), 9u);
  EXPECT_EQ(after.extendedHistory[1].tokens, 500);
  EXPECT_EQ(after.extendedHistory[2].tokens, 4);
  EXPECT_EQ(after, HistoryAnalytics(store, calendar).compute(now, 0, {}));

  // What a restart reads back is what the kept run showed.
  SqliteDefaultsStore reopened(file());
  EXPECT_EQ(HistoryAnalytics(reopened, calendar).compute(now, 0, {}), after);
}

}  // namespace
}  // namespace noeda
