#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "runtime/time.h"

namespace noeda {

using Task = std::function<void()>;

enum class QueuePriority { background, userInitiated };

// What a scheduler keeps for one timer or delayed task, so a handle can cancel
// it. Implementations make cancel() safe from any thread and idempotent.
class TaskControl {
 public:
  virtual ~TaskControl() = default;
  virtual void cancel() = 0;
  // True until the task is cancelled or, for a one-shot task, has run.
  virtual bool isActive() const = 0;
};

// The owner's grip on a timer or delayed task: destroying the handle cancels
// it, so work scheduled by an object never outlives the object.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<TaskControl> control) : control_(std::move(control)) {}
  TaskHandle(const TaskHandle&) = delete;
  TaskHandle& operator=(const TaskHandle&) = delete;
  TaskHandle(TaskHandle&& other) noexcept : control_(std::exchange(other.control_, {})) {}
  TaskHandle& operator=(TaskHandle&& other) noexcept {
    if (this != &other) {
      cancel();
      control_ = std::exchange(other.control_, {});
    }
    return *this;
  }
  ~TaskHandle() { cancel(); }

  void cancel() {
    if (auto control = std::exchange(control_, {})) control->cancel();
  }
  bool isActive() const { return control_ && control_->isActive(); }

 private:
  std::shared_ptr<TaskControl> control_;
};

// A queue that runs its tasks one at a time, in order, off the main thread.
// Destroying it waits for the task that is running and drops the rest.
class SerialQueue {
 public:
  virtual ~SerialQueue() = default;
  virtual void async(Task task) = 0;
};

// The main queue, timers and worker queues. Every method may be called from
// any thread. Main-queue tasks and timer actions run on the main thread.
// A scheduler outlives every handle and queue it hands out.
class Scheduler {
 public:
  virtual ~Scheduler() = default;

  // The wall clock.
  virtual TimePoint now() const = 0;

  // Runs the task on the main thread after every task posted before it.
  virtual void post(Task task) = 0;

  // Runs the task once on the main thread after the delay, unless cancelled.
  // Delays run on a clock that stops while the machine sleeps.
  [[nodiscard]] virtual TaskHandle schedule(Seconds delay, Task task) = 0;

  // Runs the task on the main thread every interval until cancelled; the
  // first run is one interval from now.
  [[nodiscard]] virtual TaskHandle scheduleRepeating(Seconds interval, Task task) = 0;

  // Runs the task on a worker thread; tasks may run concurrently.
  virtual void dispatch(QueuePriority priority, Task task) = 0;

  virtual std::unique_ptr<SerialQueue> makeSerialQueue(std::string label,
                                                       QueuePriority priority) = 0;

  // Ends the program in order: the main loop returns once the task that
  // asked has finished, and shutdown runs as after any other quit.
  virtual void quit() = 0;
};

}  // namespace noeda
