#include "runtime/worker_pool.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "runtime/log.h"

namespace noeda {

WorkerPool::WorkerPool(Options options) : options_(std::move(options)) {}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::shutdown() {
  std::deque<Task> dropped;
  std::unique_lock lock(mutex_);
  stopping_ = true;
  dropped.swap(tasks_);
  wake_.notify_all();
  // A thread that stops moves itself to finished_; wait for all of them.
  retired_.wait(lock, [this] { return threads_.empty(); });
  while (!finished_.empty()) joinFinished(lock);
  lock.unlock();
}

void WorkerPool::dispatch(Task task) {
  std::unique_lock lock(mutex_);
  if (stopping_) return;
  tasks_.push_back(std::move(task));
  if (idle_ >= tasks_.size()) {
    wake_.notify_one();
    return;
  }
  if (idle_ > 0) wake_.notify_one();
  if (threads_.size() < std::max<std::size_t>(options_.maxThreads, 1)) {
    std::thread thread([this] { workerMain(); });
    const auto id = thread.get_id();
    threads_.emplace(id, std::move(thread));
  }
  joinFinished(lock);
}

std::size_t WorkerPool::threadCount() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

void WorkerPool::prepareThread() const {
  pthread_setname_np(pthread_self(), options_.threadName.substr(0, 15).c_str());
  if (options_.niceIncrement == 0) return;
  // On Linux the nice value belongs to the thread, addressed by its id.
  const auto tid = static_cast<id_t>(gettid());
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, tid);
  if (errno != 0) return;
  const int wanted = std::clamp(current + options_.niceIncrement, -20, 19);
  if (setpriority(PRIO_PROCESS, tid, wanted) != 0) {
    debugLog(std::string("worker pool: setpriority failed: ") + std::strerror(errno));
  }
}

void WorkerPool::workerMain() {
  prepareThread();
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) break;
    if (tasks_.empty()) {
      ++idle_;
      const bool woken = wake_.wait_for(lock, options_.idleTimeout,
                                        [this] { return stopping_ || !tasks_.empty(); });
      --idle_;
      if (!woken) break;
      continue;
    }
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    if (task) task();
    task = nullptr;  // captures die outside the lock
    lock.lock();
  }
  // Threads that left earlier are joined here, so at most one exited thread
  // waits to be joined while the pool is idle.
  joinFinished(lock);
  auto self = threads_.find(std::this_thread::get_id());
  finished_.push_back(std::move(self->second));
  threads_.erase(self);
  retired_.notify_all();
}

void WorkerPool::joinFinished(std::unique_lock<std::mutex>& lock) {
  std::vector<std::thread> toJoin;
  toJoin.swap(finished_);
  if (toJoin.empty()) return;
  lock.unlock();
  for (auto& thread : toJoin) thread.join();
  lock.lock();
}

}  // namespace noeda
