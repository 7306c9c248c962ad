#include "alerts/pending_requests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "alerts/pending_requests_json.h"
#include "model/in_memory_defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/date_formatter.h"
#include "runtime/manual_scheduler.h"

namespace noeda {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kKey = "noeda.notif.pending";

TimePoint localTime(const Calendar& calendar, const char* day, int hour, int minute,
                    int second = 0) {
  return *calendar.settingTime(hour, minute, second, *DateFormatter::dayKeyStart(calendar, day));
}

NotificationRequest digest(std::string title, CalendarTrigger trigger,
                           std::string identifier = "eod-1797483600.0") {
  return {.identifier = std::move(identifier),
          .title = std::move(title),
          .body = "Balanced day — good mix of depth and breadth.",
          .defaultSound = true,
          .trigger = trigger};
}

// Pending requests on virtual time; each delivery records the title and the
// wall-clock moment.
class PendingRequestsTest : public ::testing::Test {
 protected:
  PendingRequestsTest() { restart(); }

  void restart() {
    pending.reset();
    pending = std::make_unique<PendingRequests>(scheduler, calendar, store, kKey,
                                                [this](const NotificationRequest& request) {
                                                  delivered.push_back(request.title);
                                                  deliveredAt.push_back(scheduler.now());
                                                });
    pending->rearm();
  }

  Calendar calendar{"America/New_York", "en_US"};
  ManualScheduler scheduler{localTime(calendar, "2026-12-17", 9, 0)};
  InMemoryDefaultsStore store;
  std::vector<std::string> delivered;
  std::vector<TimePoint> deliveredAt;
  std::unique_ptr<PendingRequests> pending;
};

TEST_F(PendingRequestsTest, DeliversOnceAtTheWallClockTime) {
  pending->add(digest("Today: 5.0k tokens", {2026, 12, 17, 18, 30}));
  scheduler.advance(Seconds(9.5 * 3600 - 1));
  EXPECT_THAT(delivered, IsEmpty());
  scheduler.advance(Seconds(1));
  EXPECT_THAT(delivered, ElementsAre("Today: 5.0k tokens"));
  EXPECT_EQ(deliveredAt[0], localTime(calendar, "2026-12-17", 18, 30));
  scheduler.advance(Seconds(2 * 86400));
  pending->rearm();
  EXPECT_EQ(delivered.size(), 1u);
  EXPECT_FALSE(store.hasKey(kKey));
}

TEST_F(PendingRequestsTest, TheLatestRequestOfAnIdentifierWins) {
  pending->add(digest("Today: 5.0k tokens", {2026, 12, 17, 18, 30}));
  pending->add(digest("Today: 9.0k tokens", {2026, 12, 17, 18, 30}));
  pending->add(digest("other day", {2026, 12, 18, 18, 30}, "eod-1797570000.0"));
  EXPECT_TRUE(pending->remove("eod-1797570000.0"));
  EXPECT_FALSE(pending->remove("eod-1797570000.0"));
  scheduler.advance(Seconds(3 * 86400));
  EXPECT_THAT(delivered, ElementsAre("Today: 9.0k tokens"));
}

TEST_F(PendingRequestsTest, SurvivesARestartBeforeAndAfterItsTime) {
  pending->add(digest("first", {2026, 12, 17, 18, 30}, "a"));
  pending->add(digest("second", {2026, 12, 17, 20, 0}, "b"));
  restart();
  scheduler.advance(Seconds(9.5 * 3600));
  EXPECT_THAT(delivered, ElementsAre("first"));

  // The program was not running at 20:00: the next start delivers at once.
  pending.reset();
  scheduler.advance(Seconds(2 * 3600));
  EXPECT_EQ(delivered.size(), 1u);
  restart();
  EXPECT_THAT(delivered, ElementsAre("first", "second"));
  restart();
  EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(PendingRequestsTest, RearmFollowsWallClockJumps) {
  pending->add(digest("late", {2026, 12, 17, 18, 30}));
  // A night's sleep: the timer's clock stood still, the wall clock did not.
  scheduler.moveWallClock(Seconds(10 * 3600));
  EXPECT_THAT(delivered, IsEmpty());
  pending->rearm();
  EXPECT_THAT(delivered, ElementsAre("late"));
  scheduler.advance(Seconds(86400));
  EXPECT_EQ(delivered.size(), 1u);

  // The clock set back by an hour: the timer fires before the wall time and
  // waits for it, without a rearm.
  pending->add(digest("on time", {2026, 12, 19, 18, 30}, "c"));
  scheduler.moveWallClock(Seconds(-3600));
  scheduler.advance(Seconds(2 * 86400));
  ASSERT_THAT(delivered, ElementsAre("late", "on time"));
  EXPECT_EQ(deliveredAt[1], localTime(calendar, "2026-12-19", 18, 30));
}

TEST_F(PendingRequestsTest, DueAndImpossibleTriggers) {
  pending->add(digest("past", {2026, 12, 17, 8, 0}, "past"));
  EXPECT_THAT(delivered, ElementsAre("past"));
  pending->add(digest("no such day", {2026, 2, 30, 8, 0}, "never"));
  EXPECT_THAT(pending->requests(), IsEmpty());
  // 02:30 on the day the clocks go forward is delivered at 03:00.
  scheduler.moveWallClock(std::chrono::duration_cast<Seconds>(
      localTime(calendar, "2027-03-14", 0, 0) - scheduler.now()));
  pending->add(digest("gap", {2027, 3, 14, 2, 30}, "gap"));
  scheduler.advance(Seconds(86400));
  ASSERT_EQ(deliveredAt.size(), 2u);
  EXPECT_EQ(deliveredAt[1], localTime(calendar, "2027-03-14", 3, 0));
}

TEST_F(PendingRequestsTest, UnreadableOrNewerStoredListsStartEmpty) {
  for (const char* stored : {"not json", "[]", R"({"version":2,"requests":[]})",
                             R"({"version":1,"requests":[{"identifier":"x"}]})"}) {
    store.setData(stored, kKey);
    restart();
    EXPECT_THAT(pending->requests(), IsEmpty()) << stored;
  }
  const std::vector<NotificationRequest> requests = {
      digest("Today: 1.0k tokens", {2026, 12, 17, 18, 30}),
      {.identifier = "x\"\n",
       .title = "ü\t",
       .body = "",
       .defaultSound = false,
       .trigger = CalendarTrigger{2027, 1, 2, 3, 4}}};
  EXPECT_EQ(decodePendingRequests(encodePendingRequests(requests)), requests);
}

}  // namespace
}  // namespace noeda
