#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/manual_scheduler.h"
#include "runtime/scheduler.h"

namespace noeda::test {

// For tests of adapters that do blocking work on workers: dispatch() runs
// each task on a thread of its own at once; everything else goes to a
// ManualScheduler that only runs when the test tells it to.
class ThreadPerTaskScheduler final : public Scheduler {
 public:
  ThreadPerTaskScheduler() : manual_(Clock::now()) {}
  ~ThreadPerTaskScheduler() override { joinWorkers(); }

  // Waits until every dispatched task has returned, including tasks those
  // tasks dispatched.
  void joinWorkers() {
    for (;;) {
      std::vector<std::thread> workers;
      {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
      }
      if (workers.empty()) return;
      for (auto& worker : workers) worker.join();
    }
  }

  void dispatch(QueuePriority, Task task) override {
    std::lock_guard lock(mutex_);
    workers_.emplace_back(std::move(task));
  }

  TimePoint now() const override { return manual_.now(); }
  void post(Task task) override { manual_.post(std::move(task)); }
  [[nodiscard]] TaskHandle schedule(Seconds delay, Task task) override {
    return manual_.schedule(delay, std::move(task));
  }
  [[nodiscard]] TaskHandle scheduleRepeating(Seconds interval, Task task) override {
    return manual_.scheduleRepeating(interval, std::move(task));
  }
  std::unique_ptr<SerialQueue> makeSerialQueue(std::string label, QueuePriority priority) override {
    return manual_.makeSerialQueue(std::move(label), priority);
  }
  void quit() override { manual_.quit(); }

  ManualScheduler& manual() { return manual_; }

 private:
  ManualScheduler manual_;
  std::mutex mutex_;
  std::vector<std::thread> workers_;
};

}  // namespace noeda::test
