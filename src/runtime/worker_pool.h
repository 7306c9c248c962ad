#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/scheduler.h"

namespace noeda {

// A small pool of worker threads that exist only while there is work: a
// thread starts when a task finds no idle thread, and exits after waiting
// idle for the idle timeout, so an idle program holds no spare threads.
// Tasks may run concurrently, up to maxThreads at a time.
class WorkerPool {
 public:
  struct Options {
    std::string threadName = "noeda-worker";  // at most 15 characters show
    std::size_t maxThreads = 2;
    // Added to the process's nice value for each thread; positive values
    // lower the priority (raising it again would need privileges).
    int niceIncrement = 0;
    std::chrono::milliseconds idleTimeout{10'000};
  };

  explicit WorkerPool(Options options);
  ~WorkerPool();  // shutdown()
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // After shutdown() a task is dropped unrun.
  void dispatch(Task task);

  // Drops the tasks not yet started, waits for the running ones and joins
  // every thread; from then on the pool takes nothing. Not from a task of
  // this pool.
  void shutdown();

  // Threads alive now, running or idle.
  std::size_t threadCount() const;

 private:
  void workerMain();
  void prepareThread() const;
  void joinFinished(std::unique_lock<std::mutex>& lock);

  const Options options_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable retired_;
  std::deque<Task> tasks_;
  std::map<std::thread::id, std::thread> threads_;
  std::vector<std::thread> finished_;  // exited or about to; not yet joined
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace noeda
