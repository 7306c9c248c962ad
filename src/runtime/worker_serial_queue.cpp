#include "runtime/worker_serial_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace noeda {

// Shared with the drain job on the pool, which may outlive the queue object.
struct WorkerSerialQueue::State {
  std::mutex mutex;
  std::condition_variable idle;
  std::deque<Task> pending;
  bool draining = false;  // a drain job is queued or running on the pool
  bool running = false;   // a task is executing now
  std::thread::id runner;
  bool closed = false;

  // One pool job runs the queued tasks back to back; a new one is started
  // only when the last has finished, which keeps them one at a time.
  static void drain(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    while (!state->closed && !state->pending.empty()) {
      Task task = std::move(state->pending.front());
      state->pending.pop_front();
      state->running = true;
      state->runner = std::this_thread::get_id();
      lock.unlock();
      if (task) task();
      task = nullptr;
      lock.lock();
      state->running = false;
      state->runner = {};
      state->idle.notify_all();
    }
    state->draining = false;
  }
};

WorkerSerialQueue::WorkerSerialQueue(std::string label, WorkerPool& pool)
    : label_(std::move(label)), pool_(pool), state_(std::make_shared<State>()) {}

WorkerSerialQueue::~WorkerSerialQueue() {
  std::deque<Task> dropped;
  std::unique_lock lock(state_->mutex);
  state_->closed = true;
  dropped.swap(state_->pending);
  if (state_->runner != std::this_thread::get_id()) {
    state_->idle.wait(lock, [this] { return !state_->running; });
  }
  lock.unlock();
}

void WorkerSerialQueue::async(Task task) {
  std::lock_guard lock(state_->mutex);
  if (state_->closed) return;
  state_->pending.push_back(std::move(task));
  if (state_->draining) return;
  state_->draining = true;
  pool_.dispatch([state = state_] { State::drain(state); });
}

}  // namespace noeda
