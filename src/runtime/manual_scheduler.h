#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "runtime/scheduler.h"

namespace noeda {

// A scheduler on virtual time, for tests. Nothing runs until the test calls
// advance() or runUntilIdle(); then everything runs on the calling thread,
// so a scenario of hours runs in microseconds and in a fixed order.
//
// Main-queue tasks, worker tasks and serial-queue tasks share one FIFO in the
// order they were handed in. Timers wait on an uptime clock; the wall clock
// (now()) is uptime plus an offset that moveWallClock() changes, as when the
// machine sleeps or the user sets the clock.
//
// post, dispatch, schedule and cancellation may be called from any thread;
// advance, runUntilIdle and runHeldWorkers from one thread at a time, and not
// from inside a task they run.
class ManualScheduler final : public Scheduler {
 public:
  explicit ManualScheduler(TimePoint start);
  ~ManualScheduler() override;
  ManualScheduler(const ManualScheduler&) = delete;
  ManualScheduler& operator=(const ManualScheduler&) = delete;

  TimePoint now() const override;
  void post(Task task) override;
  [[nodiscard]] TaskHandle schedule(Seconds delay, Task task) override;
  // Intervals under a millisecond count as one, so time always moves on.
  [[nodiscard]] TaskHandle scheduleRepeating(Seconds interval, Task task) override;
  void dispatch(QueuePriority priority, Task task) override;
  std::unique_ptr<SerialQueue> makeSerialQueue(std::string label, QueuePriority priority) override;
  // Only counted: a test asks quitRequests() whether the program would end.
  void quit() override;
  std::size_t quitRequests() const;

  // Moves both clocks forward. Due timers fire in deadline order (ties in the
  // order they were scheduled), each with now() at its own deadline, and the
  // queued work runs after each firing. A repeating timer fires once for
  // every interval crossed. Negative amounts count as zero.
  void advance(Seconds amount);

  // Runs queued work and the timers already due, without moving time.
  void runUntilIdle();

  // The wall clock jumps (a sleep, a clock change); pending timers keep their
  // remaining delay, since delays run on a clock that stops during sleep.
  void moveWallClock(Seconds amount);

  // While held, worker and serial-queue tasks wait aside instead of joining
  // the FIFO, so a test decides when a background computation finishes.
  void setWorkersHeld(bool held);
  // Releases the tasks held so far into the FIFO, in order, and runs until
  // idle. Tasks they dispatch while workers are still held stay held.
  void runHeldWorkers();
  std::size_t heldWorkerCount() const;

  // Timers not yet fired (one-shot) or not cancelled (repeating).
  std::size_t pendingTimerCount() const;
  // Time since construction on the clock timers use.
  Seconds uptime() const;

 private:
  struct Core;
  struct Timer;
  class ManualSerialQueue;
  // Deadline on the uptime clock, then the order of scheduling.
  using TimerKey = std::pair<Clock::duration, std::uint64_t>;

  TaskHandle addTimer(Seconds delay, bool repeating, Task task);
  void drainQueue();
  bool fireNextTimer(Clock::duration limit);

  std::shared_ptr<Core> core_;
};

}  // namespace noeda
