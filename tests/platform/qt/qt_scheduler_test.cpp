#include "platform/qt/qt_scheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace noeda {
namespace {

using namespace std::chrono_literals;

std::size_t threadsInProcess() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator("/proc/self/task")) {
    ++count;
  }
  return count;
}

class QtSchedulerTest : public ::testing::Test {
 protected:
  QtSchedulerTest() : app_(argc_, argv_), mainThread_(std::this_thread::get_id()) {}

  // Runs the real event loop until `done` holds or the deadline passes.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = 5s) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() >= deadline.count()) return false;
      QEventLoop loop;
      QTimer::singleShot(5, &loop, &QEventLoop::quit);
      loop.exec();
    }
    return true;
  }
  void runFor(std::chrono::milliseconds duration) {
    runUntil([] { return false; }, duration);
  }
  bool onMain() const { return std::this_thread::get_id() == mainThread_; }

  static inline int argc_ = 1;
  static inline char name_[] = "noeda_runtime_tests";
  static inline char* argv_[] = {name_, nullptr};
  QCoreApplication app_;
  const std::thread::id mainThread_;
};

TEST_F(QtSchedulerTest, PostKeepsCallOrderFromEveryThreadAndRunsOnMain) {
  QtScheduler scheduler;
  std::mutex mutex;
  std::vector<std::pair<int, int>> seen;  // (thread, sequence)
  std::atomic<bool> offMain{false};
  auto record = [&](int thread, int sequence) {
    return [&, thread, sequence] {
      if (!onMain()) offMain = true;
      std::lock_guard lock(mutex);
      seen.emplace_back(thread, sequence);
    };
  };
  scheduler.post(record(-1, 0));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) scheduler.post(record(t, i));
    });
  }
  for (auto& thread : threads) thread.join();
  scheduler.post(record(-1, 1));  // after every post the threads made

  ASSERT_TRUE(runUntil([&] {
    std::lock_guard lock(mutex);
    return seen.size() == 2002;
  }));
  EXPECT_FALSE(offMain);
  EXPECT_EQ(seen.front(), std::make_pair(-1, 0));
  EXPECT_EQ(seen.back(), std::make_pair(-1, 1));
  std::vector<int> next(4, 0);
  for (auto [thread, sequence] : seen) {
    if (thread < 0) continue;
    EXPECT_EQ(sequence, next[thread]++);
  }
}

TEST_F(QtSchedulerTest, QuitEndsTheEventLoopAfterTheAskingTask) {
  QtScheduler scheduler;
  std::vector<int> order;
  scheduler.dispatch(QueuePriority::background, [&] {
    scheduler.post([&] {
      scheduler.quit();
      order.push_back(1);  // the asking task runs to its end
    });
  });
  QTimer::singleShot(5000, [&] {
    order.push_back(-1);
    QCoreApplication::exit(1);
  });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_EQ(order, std::vector<int>{1});
}

TEST_F(QtSchedulerTest, OneShotAndRepeatingTimersOnTheRealLoop) {
  QtScheduler scheduler;
  QElapsedTimer clock;
  clock.start();
  std::atomic<int> once{0};
  qint64 onceAt = 0;
  bool onceOnMain = false;
  TaskHandle oneShot = scheduler.schedule(100ms, [&] {
    ++once;
    onceAt = clock.elapsed();
    onceOnMain = onMain();
  });
  std::atomic<int> ticks{0};
  TaskHandle repeating = scheduler.scheduleRepeating(20ms, [&] { ++ticks; });
  EXPECT_TRUE(oneShot.isActive());

  ASSERT_TRUE(runUntil([&] { return once == 1 && ticks >= 5; }));
  EXPECT_GE(onceAt, 90);  // coarse timers may move by a few per cent
  EXPECT_TRUE(onceOnMain);
  EXPECT_FALSE(oneShot.isActive());
  EXPECT_TRUE(repeating.isActive());

  repeating.cancel();
  const int ticksAtCancel = ticks;
  runFor(100ms);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(ticks, ticksAtCancel);
}

TEST_F(QtSchedulerTest, TimersScheduledAndCancelledFromOtherThreads) {
  QtScheduler scheduler;
  std::atomic<bool> cancelledRan{false};
  std::atomic<bool> firedOnMain{false};
  std::atomic<bool> fired{false};
  TaskHandle toCancel = scheduler.schedule(80ms, [&] { cancelledRan = true; });
  TaskHandle fromWorker;
  std::thread([&] {
    toCancel.cancel();
    fromWorker = scheduler.schedule(10ms, [&] {
      firedOnMain = onMain();
      fired = true;
    });
  }).join();

  ASSERT_TRUE(runUntil([&] { return fired.load(); }));
  EXPECT_TRUE(firedOnMain);
  runFor(150ms);
  EXPECT_FALSE(cancelledRan);
  EXPECT_FALSE(toCancel.isActive());

  // A timer that is due while the cancelling thread works does not run.
  std::atomic<bool> raced{false};
  TaskHandle due = scheduler.schedule(0ms, [&] { raced = true; });
  std::thread([&] { due.cancel(); }).join();
  runFor(50ms);
  EXPECT_FALSE(raced);
}

TEST_F(QtSchedulerTest, DispatchRunsOffTheMainThreadWithBackgroundNiced) {
  QtScheduler scheduler;
  const int mainNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  struct Seen {
    std::atomic<bool> done{false};
    std::atomic<bool> onMain{true};
    std::atomic<int> nice{0};
  };
  Seen background, user;
  auto probe = [&](Seen& seen) {
    return [&] {
      seen.onMain = onMain();
      seen.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
      seen.done = true;
    };
  };
  scheduler.dispatch(QueuePriority::background, probe(background));
  scheduler.dispatch(QueuePriority::userInitiated, probe(user));
  ASSERT_TRUE(runUntil([&] { return background.done && user.done; }));
  EXPECT_FALSE(background.onMain);
  EXPECT_FALSE(user.onMain);
  EXPECT_EQ(user.nice, mainNice);
  if (mainNice < 19) {
    EXPECT_GT(background.nice, mainNice);
  }
}

TEST_F(QtSchedulerTest, SerialQueueRunsInOrderOneAtATime) {
  QtScheduler scheduler;
  auto queue = scheduler.makeSerialQueue("com.noeda.test", QueuePriority::background);
  std::atomic<int> active{0};
  std::atomic<int> mostActive{0};
  std::mutex mutex;
  std::vector<int> order;
  for (int i = 0; i < 40; ++i) {
    queue->async([&, i] {
      const int now = ++active;
      mostActive = std::max(mostActive.load(), now);
      std::this_thread::sleep_for(200us);
      {
        std::lock_guard lock(mutex);
        order.push_back(i);
      }
      --active;
    });
  }
  ASSERT_TRUE(runUntil([&] {
    std::lock_guard lock(mutex);
    return order.size() == 40;
  }));
  EXPECT_EQ(mostActive, 1);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(order[i], i);
}

TEST_F(QtSchedulerTest, DestroyingASerialQueueWaitsForTheRunningTaskAndDropsTheRest) {
  QtScheduler scheduler;
  auto queue = scheduler.makeSerialQueue("com.noeda.test", QueuePriority::userInitiated);
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> droppedRan{false};
  queue->async([&] {
    started = true;
    std::this_thread::sleep_for(100ms);
    finished = true;
  });
  queue->async([&] { droppedRan = true; });
  while (!started) std::this_thread::sleep_for(1ms);
  queue.reset();
  EXPECT_TRUE(finished);
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(droppedRan);
}

TEST_F(QtSchedulerTest, DestructionWaitsForRunningWorkAndJoinsItsThreads) {
  const std::size_t before = threadsInProcess();
  std::atomic<int> finished{0};
  {
    QtScheduler scheduler;
    std::atomic<int> started{0};
    for (auto priority : {QueuePriority::background, QueuePriority::userInitiated}) {
      for (int i = 0; i < 2; ++i) {
        scheduler.dispatch(priority, [&] {
          ++started;
          std::this_thread::sleep_for(50ms);
          ++finished;
          // The main queue and the other pool are still safe to use.
          scheduler.post([] {});
          scheduler.dispatch(QueuePriority::background, [] {});
        });
      }
    }
    while (started < 4) std::this_thread::sleep_for(1ms);
    EXPECT_GE(threadsInProcess(), before + 4);
  }
  EXPECT_EQ(finished, 4);
  // A joined thread leaves /proc a moment after join() returns.
  for (int i = 0; i < 200 && threadsInProcess() != before; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(threadsInProcess(), before);
}

TEST_F(QtSchedulerTest, PendingMainWorkAndTimersDieWithTheScheduler) {
  std::atomic<bool> ran{false};
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watch = captured;
  TaskHandle timer;
  {
    QtScheduler scheduler;
    scheduler.post([&ran, captured] { ran = true; });
    timer = scheduler.schedule(10ms, [&ran] { ran = true; });
    captured.reset();
  }
  runFor(50ms);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(watch.expired());
  timer.cancel();  // the scheduler is gone; this must simply do nothing
}

}  // namespace
}  // namespace noeda
