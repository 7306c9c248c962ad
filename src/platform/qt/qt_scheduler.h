#pragma once

#include <memory>
#include <string>

#include "runtime/scheduler.h"
#include "runtime/worker_pool.h"

namespace noeda {

// The program's scheduler: the main queue and timers on the Qt event loop of
// the main thread, worker queues on pools of our own threads.
//
// Construct and destroy it on the main thread while the QCoreApplication
// exists. Destruction joins the worker threads (tasks not yet started are
// dropped) and then drops pending main-queue tasks and timers; every queue
// it made must be gone by then.
class QtScheduler final : public Scheduler {
 public:
  struct Options {
    WorkerPool::Options background{"noeda-bg", 2, 10, std::chrono::milliseconds{10'000}};
    WorkerPool::Options userInitiated{"noeda-user", 4, 0, std::chrono::milliseconds{10'000}};
  };

  QtScheduler();
  explicit QtScheduler(Options options);
  ~QtScheduler() override;
  QtScheduler(const QtScheduler&) = delete;
  QtScheduler& operator=(const QtScheduler&) = delete;

  TimePoint now() const override;
  void post(Task task) override;
  // Timers are coarse (Qt may move them by a few per cent to share wake-ups)
  // and run on the monotonic clock, which stops during suspend. Intervals
  // under a millisecond count as one millisecond.
  [[nodiscard]] TaskHandle schedule(Seconds delay, Task task) override;
  [[nodiscard]] TaskHandle scheduleRepeating(Seconds interval, Task task) override;
  void dispatch(QueuePriority priority, Task task) override;
  std::unique_ptr<SerialQueue> makeSerialQueue(std::string label, QueuePriority priority) override;
  // Asks the QCoreApplication's event loop to return.
  void quit() override;

 private:
  struct Core;
  struct Timer;

  TaskHandle addTimer(Seconds delay, bool repeating, Task task);
  WorkerPool& pool(QueuePriority priority);

  std::shared_ptr<Core> core_;
  std::unique_ptr<WorkerPool> background_;
  std::unique_ptr<WorkerPool> userInitiated_;
};

}  // namespace noeda
