#include "runtime/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace noeda {
namespace {

using namespace std::chrono_literals;

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline = 5s) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(WorkerPoolTest, StartsThreadsOnDemandUpToTheLimitAndLetsIdleOnesGo) {
  WorkerPool pool({"noeda-test", 3, 0, 50ms});
  EXPECT_EQ(pool.threadCount(), 0u);  // nothing before the first task

  // Three tasks that can only finish together prove they run at once.
  std::mutex mutex;
  std::condition_variable allThere;
  int arrived = 0;
  std::atomic<int> finished{0};
  for (int i = 0; i < 3; ++i) {
    pool.dispatch([&] {
      std::unique_lock lock(mutex);
      ++arrived;
      allThere.notify_all();
      if (allThere.wait_for(lock, 5s, [&] { return arrived == 3; })) ++finished;
    });
  }
  ASSERT_TRUE(waitFor([&] { return finished == 3; }));
  EXPECT_EQ(pool.threadCount(), 3u);

  // A fourth task beyond the limit waits for a free thread instead.
  std::atomic<int> more{0};
  for (int i = 0; i < 10; ++i) pool.dispatch([&] { ++more; });
  ASSERT_TRUE(waitFor([&] { return more == 10; }));
  EXPECT_LE(pool.threadCount(), 3u);

  EXPECT_TRUE(waitFor([&] { return pool.threadCount() == 0; }));
  pool.dispatch([&] { ++more; });  // and starts again when needed
  EXPECT_TRUE(waitFor([&] { return more == 11; }));
}

TEST(WorkerPoolTest, DestructionDropsWaitingTasksAndWaitsForRunningOnes) {
  std::atomic<bool> runningFinished{false};
  std::atomic<bool> waitingRan{false};
  std::atomic<bool> started{false};
  {
    WorkerPool pool({"noeda-test", 1, 0, 10s});
    pool.dispatch([&] {
      started = true;
      std::this_thread::sleep_for(50ms);
      runningFinished = true;
    });
    pool.dispatch([&] { waitingRan = true; });
    ASSERT_TRUE(waitFor([&] { return started.load(); }));
  }
  EXPECT_TRUE(runningFinished);
  EXPECT_FALSE(waitingRan);
}

}  // namespace
}  // namespace noeda
