#include "runtime/manual_scheduler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>

namespace noeda {
namespace {

using Duration = Clock::duration;

// Far beyond any delay the program asks for, and still far from overflowing
// the nanosecond clock.
constexpr Seconds kLongestDelay{100.0 * 365 * 24 * 3600};
// A repeating timer must move time forward, or advance() would never end.
constexpr Duration kShortestInterval = std::chrono::milliseconds{1};

Duration toDuration(Seconds amount) {
  if (!(amount > Seconds::zero())) return Duration::zero();  // also NaN
  return std::chrono::round<Duration>(std::min(amount, kLongestDelay));
}

Duration toSignedDuration(Seconds amount) {
  if (amount < Seconds::zero()) return -toDuration(-amount);
  return toDuration(amount);
}

}  // namespace

struct ManualScheduler::Timer final : TaskControl {
  Timer(std::weak_ptr<Core> core, Duration interval, Task task)
      : core_(std::move(core)),
        interval_(interval),
        task_(std::make_shared<Task>(std::move(task))) {}

  void cancel() override;
  bool isActive() const override { return !cancelled_.load() && !done_.load(); }

  std::weak_ptr<Core> core_;
  const Duration interval_;  // zero for a one-shot timer
  TimerKey key_{};           // guarded by the core's mutex
  // Shared so that a task cancelling its own timer is not destroyed while it
  // runs; reset on cancel so its captures are released at once.
  std::shared_ptr<Task> task_;  // guarded by the core's mutex
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> done_{false};
};

struct ManualScheduler::Core {
  explicit Core(TimePoint start) : wallAtZero(start) {}

  mutable std::mutex mutex;
  TimePoint wallAtZero;    // now() = wallAtZero + uptime
  Duration uptime{};       // the clock timers wait on
  std::deque<Task> queue;  // main and worker work, in call order
  std::deque<Task> heldWorkers;
  bool workersHeld = false;
  std::size_t quitRequests = 0;
  std::map<TimerKey, std::shared_ptr<Timer>> timers;
  std::uint64_t nextSequence = 0;

  void enqueue(Task task) {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(task));
  }

  void enqueueWorker(Task task) {
    std::lock_guard lock(mutex);
    (workersHeld ? heldWorkers : queue).push_back(std::move(task));
  }

  void removeTimer(Timer& timer) {
    std::shared_ptr<Task> released;  // destroyed after the lock is gone
    std::lock_guard lock(mutex);
    timers.erase(timer.key_);
    released = std::move(timer.task_);
  }
};

void ManualScheduler::Timer::cancel() {
  if (cancelled_.exchange(true)) return;
  if (auto core = core_.lock()) core->removeTimer(*this);
}

// Tasks handed to a serial queue wait in the queue itself, so destroying the
// queue releases them; the FIFO only carries a token per task, which keeps
// the order with everything else.
class ManualScheduler::ManualSerialQueue final : public SerialQueue {
 public:
  explicit ManualSerialQueue(std::weak_ptr<Core> core)
      : core_(std::move(core)), state_(std::make_shared<State>()) {}

  ~ManualSerialQueue() override {
    std::deque<Task> dropped;
    // Waits for a task of this queue running on the thread that drives the
    // scheduler; recursive so a task may destroy its own queue.
    std::lock_guard running(state_->runMutex);
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    dropped.swap(state_->pending);
  }

  void async(Task task) override {
    {
      std::lock_guard lock(state_->mutex);
      if (state_->closed) return;
      state_->pending.push_back(std::move(task));
    }
    auto core = core_.lock();
    if (!core) return;
    core->enqueueWorker([state = state_] {
      std::lock_guard running(state->runMutex);
      Task next;
      {
        std::lock_guard lock(state->mutex);
        if (state->closed || state->pending.empty()) return;
        next = std::move(state->pending.front());
        state->pending.pop_front();
      }
      next();
    });
  }

 private:
  struct State {
    std::recursive_mutex runMutex;
    std::mutex mutex;
    std::deque<Task> pending;
    bool closed = false;
  };

  std::weak_ptr<Core> core_;
  std::shared_ptr<State> state_;
};

ManualScheduler::ManualScheduler(TimePoint start) : core_(std::make_shared<Core>(start)) {}

ManualScheduler::~ManualScheduler() {
  // Timers and tasks may hold handles that cancel through the core; release
  // them with the lock free.
  std::map<TimerKey, std::shared_ptr<Timer>> timers;
  std::deque<Task> queue;
  std::deque<Task> held;
  {
    std::lock_guard lock(core_->mutex);
    timers.swap(core_->timers);
    queue.swap(core_->queue);
    held.swap(core_->heldWorkers);
  }
  for (auto& [key, timer] : timers) timer->cancelled_ = true;  // they can never fire now
}

TimePoint ManualScheduler::now() const {
  std::lock_guard lock(core_->mutex);
  return core_->wallAtZero + core_->uptime;
}

void ManualScheduler::post(Task task) { core_->enqueue(std::move(task)); }

TaskHandle ManualScheduler::schedule(Seconds delay, Task task) {
  return addTimer(delay, false, std::move(task));
}

TaskHandle ManualScheduler::scheduleRepeating(Seconds interval, Task task) {
  return addTimer(interval, true, std::move(task));
}

TaskHandle ManualScheduler::addTimer(Seconds delay, bool repeating, Task task) {
  const Duration every =
      repeating ? std::max(toDuration(delay), kShortestInterval) : Duration::zero();
  const Duration wait = repeating ? every : toDuration(delay);
  auto timer = std::make_shared<Timer>(core_, every, std::move(task));
  std::lock_guard lock(core_->mutex);
  timer->key_ = {core_->uptime + wait, core_->nextSequence++};
  core_->timers.emplace(timer->key_, timer);
  return TaskHandle{timer};
}

void ManualScheduler::dispatch(QueuePriority, Task task) { core_->enqueueWorker(std::move(task)); }

std::unique_ptr<SerialQueue> ManualScheduler::makeSerialQueue(std::string, QueuePriority) {
  return std::make_unique<ManualSerialQueue>(core_);
}

void ManualScheduler::drainQueue() {
  for (;;) {
    Task task;
    {
      std::lock_guard lock(core_->mutex);
      if (core_->queue.empty()) return;
      task = std::move(core_->queue.front());
      core_->queue.pop_front();
    }
    if (task) task();
  }
}

bool ManualScheduler::fireNextTimer(Duration limit) {
  std::shared_ptr<Timer> timer;
  std::shared_ptr<Task> task;
  {
    std::lock_guard lock(core_->mutex);
    if (core_->timers.empty()) return false;
    auto first = core_->timers.begin();
    if (first->first.first > limit) return false;
    timer = std::move(first->second);
    core_->timers.erase(first);
    core_->uptime = std::max(core_->uptime, timer->key_.first);
    task = timer->task_;
    if (timer->interval_ > Duration::zero()) {
      // Keeps its first sequence number: among timers due together, the one
      // scheduled first still fires first.
      timer->key_.first += timer->interval_;
      core_->timers.emplace(timer->key_, timer);
    } else {
      timer->done_ = true;
      timer->task_.reset();
    }
  }
  if (task && *task) (*task)();
  return true;
}

void ManualScheduler::advance(Seconds amount) {
  Duration target;
  {
    std::lock_guard lock(core_->mutex);
    target = core_->uptime + toDuration(amount);
  }
  drainQueue();
  while (fireNextTimer(target)) drainQueue();
  {
    std::lock_guard lock(core_->mutex);
    core_->uptime = std::max(core_->uptime, target);
  }
  drainQueue();
}

void ManualScheduler::runUntilIdle() { advance(Seconds::zero()); }

void ManualScheduler::moveWallClock(Seconds amount) {
  std::lock_guard lock(core_->mutex);
  core_->wallAtZero += toSignedDuration(amount);
}

void ManualScheduler::quit() {
  std::lock_guard lock(core_->mutex);
  ++core_->quitRequests;
}

std::size_t ManualScheduler::quitRequests() const {
  std::lock_guard lock(core_->mutex);
  return core_->quitRequests;
}

void ManualScheduler::setWorkersHeld(bool held) {
  std::lock_guard lock(core_->mutex);
  core_->workersHeld = held;
  if (!held) {
    for (auto& task : core_->heldWorkers) core_->queue.push_back(std::move(task));
    core_->heldWorkers.clear();
  }
}

void ManualScheduler::runHeldWorkers() {
  {
    std::lock_guard lock(core_->mutex);
    for (auto& task : core_->heldWorkers) core_->queue.push_back(std::move(task));
    core_->heldWorkers.clear();
  }
  runUntilIdle();
}

std::size_t ManualScheduler::heldWorkerCount() const {
  std::lock_guard lock(core_->mutex);
  return core_->heldWorkers.size();
}

std::size_t ManualScheduler::pendingTimerCount() const {
  std::lock_guard lock(core_->mutex);
  return core_->timers.size();
}

Seconds ManualScheduler::uptime() const {
  std::lock_guard lock(core_->mutex);
  return std::chrono::duration_cast<Seconds>(core_->uptime);
}

}  // namespace noeda
