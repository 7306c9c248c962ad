#include "runtime/manual_scheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace noeda {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const TimePoint kStart = std::chrono::sys_days{std::chrono::year{2026} / 3 / 8} + 9h;

class ManualSchedulerTest : public ::testing::Test {
 protected:
  // Seconds since the start on the wall clock.
  double at() const { return std::chrono::duration<double>(scheduler.now() - kStart).count(); }
  Task record(std::string name) {
    return [this, name] { events.push_back(name + "@" + std::to_string(static_cast<int>(at()))); };
  }

  ManualScheduler scheduler{kStart};
  std::vector<std::string> events;
  TaskHandle extra;
};

TEST_F(ManualSchedulerTest, MainAndWorkerWorkShareOneQueueInCallOrder) {
  auto serial = scheduler.makeSerialQueue("test", QueuePriority::background);
  scheduler.post(record("main1"));
  scheduler.dispatch(QueuePriority::background, record("background"));
  serial->async(record("serial"));
  scheduler.dispatch(QueuePriority::userInitiated, [this] {
    events.push_back("worker");
    scheduler.post(record("posted-by-worker"));  // joins the end, same run
  });
  scheduler.post(record("main2"));
  EXPECT_THAT(events, IsEmpty());  // nothing runs before the test asks

  scheduler.runUntilIdle();

  EXPECT_THAT(events, ElementsAre("main1@0", "background@0", "serial@0", "worker", "main2@0",
                                  "posted-by-worker@0"));
  EXPECT_EQ(scheduler.now(), kStart);
}

TEST_F(ManualSchedulerTest, TimersFireInDeadlineOrderEachAtItsDeadline) {
  auto late = scheduler.schedule(30s, record("late"));
  auto first = scheduler.schedule(10s, [this] {
    events.push_back("first@" + std::to_string(static_cast<int>(at())));
    scheduler.post(record("posted-by-first"));  // runs before the tied timer
  });
  auto tied = scheduler.schedule(10s, record("tied"));
  auto spawner = scheduler.schedule(15s, [this] {
    // A zero delay during advance still fires in this advance.
    extra = scheduler.schedule(0s, record("zero-delay"));
  });
  scheduler.post(record("queued-before"));

  scheduler.advance(5s);
  EXPECT_THAT(events, ElementsAre("queued-before@0"));
  scheduler.advance(45s);

  EXPECT_THAT(events, ElementsAre("queued-before@0", "first@10", "posted-by-first@10", "tied@10",
                                  "zero-delay@15", "late@30"));
  EXPECT_EQ(scheduler.now(), kStart + 50s);
  EXPECT_FALSE(first.isActive());
  EXPECT_EQ(scheduler.pendingTimerCount(), 0u);
}

TEST_F(ManualSchedulerTest, RepeatingTimerFiresOncePerIntervalCrossed) {
  auto tick = scheduler.scheduleRepeating(10s, record("tick"));
  auto other = scheduler.schedule(20s, record("other"));  // tie: the repeating one came first

  scheduler.advance(35s);
  EXPECT_THAT(events, ElementsAre("tick@10", "tick@20", "other@20", "tick@30"));
  scheduler.advance(4s);
  EXPECT_EQ(events.size(), 4u);
  scheduler.advance(1s);
  EXPECT_EQ(events.back(), "tick@40");
  EXPECT_TRUE(tick.isActive());

  tick.cancel();
  scheduler.advance(100s);
  EXPECT_EQ(events.size(), 5u);
  EXPECT_FALSE(tick.isActive());
  int fast = 0;
  auto zero = scheduler.scheduleRepeating(0s, [&] { ++fast; });  // a millisecond
  scheduler.advance(5ms);
  EXPECT_EQ(fast, 5);
}

TEST_F(ManualSchedulerTest, CancelledTimerNeverFiresEvenWhenDueInTheSameAdvance) {
  TaskHandle victim = scheduler.schedule(20s, record("victim"));
  auto canceller = scheduler.schedule(10s, [&] { victim.cancel(); });
  TaskHandle dropped = scheduler.schedule(15s, record("dropped"));
  dropped = TaskHandle{};  // assigning over a handle cancels its timer
  int selfRuns = 0;
  TaskHandle self;
  self = scheduler.scheduleRepeating(5s, [&] {
    ++selfRuns;
    self.cancel();  // from inside its own run
  });

  scheduler.advance(60s);

  EXPECT_THAT(events, IsEmpty());
  EXPECT_EQ(selfRuns, 1);
  EXPECT_EQ(scheduler.pendingTimerCount(), 0u);
}

TEST_F(ManualSchedulerTest, CancelFromAnotherThread) {
  TaskHandle handle = scheduler.schedule(10s, record("cancelled"));
  std::thread([&] { handle.cancel(); }).join();
  scheduler.advance(20s);
  EXPECT_THAT(events, IsEmpty());
}

TEST_F(ManualSchedulerTest, WorkFromOtherThreadsWhileRunningIsNotLost) {
  std::atomic<int> ran{0};
  std::vector<std::thread> threads;
  std::vector<TaskHandle> handles(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        scheduler.post([&] { ++ran; });
        scheduler.dispatch(QueuePriority::background, [&] { ++ran; });
      }
      handles[t] = scheduler.schedule(1s, [&] { ran += 1000; });
    });
  }
  for (int i = 0; i < 50; ++i) scheduler.runUntilIdle();
  for (auto& thread : threads) thread.join();
  scheduler.advance(1s);
  EXPECT_EQ(ran.load(), 4 * 1000 + 4 * 1000);
}

TEST_F(ManualSchedulerTest, WallClockJumpKeepsTimersRemainingDelay) {
  auto timer = scheduler.schedule(60s, record("timer"));
  scheduler.advance(10s);
  scheduler.moveWallClock(3600s);  // slept for an hour
  EXPECT_EQ(scheduler.now(), kStart + 3610s);
  scheduler.runUntilIdle();
  scheduler.advance(49s);
  EXPECT_THAT(events, IsEmpty());
  scheduler.advance(1s);
  EXPECT_THAT(events, ElementsAre("timer@3660"));

  scheduler.moveWallClock(-7200s);  // the clock set back
  EXPECT_EQ(scheduler.now(), kStart - 3540s);
  EXPECT_EQ(scheduler.uptime(), 60s);
}

TEST_F(ManualSchedulerTest, HeldWorkersFinishWhenTheTestSays) {
  scheduler.setWorkersHeld(true);
  auto serial = scheduler.makeSerialQueue("test", QueuePriority::userInitiated);
  scheduler.dispatch(QueuePriority::userInitiated, [this] {
    events.push_back("computed");
    scheduler.post(record("published"));
  });
  serial->async(record("serial"));
  scheduler.post(record("main"));

  scheduler.advance(30s);
  EXPECT_THAT(events, ElementsAre("main@0"));
  EXPECT_EQ(scheduler.heldWorkerCount(), 2u);

  scheduler.runHeldWorkers();
  EXPECT_THAT(events, ElementsAre("main@0", "computed", "serial@30", "published@30"));
  EXPECT_EQ(scheduler.heldWorkerCount(), 0u);

  // Releasing the hold moves waiting work back into the queue.
  scheduler.dispatch(QueuePriority::background, record("later"));
  scheduler.setWorkersHeld(false);
  scheduler.runUntilIdle();
  EXPECT_EQ(events.back(), "later@30");
}

TEST_F(ManualSchedulerTest, DestroyedSerialQueueDropsItsPendingTasksAndTheirCaptures) {
  auto serial = scheduler.makeSerialQueue("test", QueuePriority::background);
  auto resource = std::make_shared<int>(1);
  serial->async(record("first"));
  serial->async([this, resource] { events.push_back("second"); });
  serial->async(record("third"));
  resource.reset();
  std::weak_ptr<int> watch;
  {
    auto probe = std::make_shared<int>(2);
    watch = probe;
    serial->async([probe] {});
  }
  serial.reset();
  EXPECT_TRUE(watch.expired());
  scheduler.runUntilIdle();
  EXPECT_THAT(events, IsEmpty());

  // A task may destroy its own queue; the tasks behind it are dropped.
  auto own = scheduler.makeSerialQueue("own", QueuePriority::background);
  own->async([&] {
    events.push_back("owner");
    own.reset();
  });
  own->async(record("behind"));
  scheduler.runUntilIdle();
  EXPECT_THAT(events, ElementsAre("owner"));
}

TEST_F(ManualSchedulerTest, HandlesMayOutliveTheScheduler) {
  auto other = std::make_unique<ManualScheduler>(kStart);
  TaskHandle handle = other->schedule(10s, [] {});
  auto serial = other->makeSerialQueue("late", QueuePriority::background);
  other.reset();
  EXPECT_FALSE(handle.isActive());
  handle.cancel();
  serial->async([] {});
}

}  // namespace
}  // namespace noeda
