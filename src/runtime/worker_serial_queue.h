#pragma once

#include <memory>
#include <string>

#include "runtime/scheduler.h"
#include "runtime/worker_pool.h"

namespace noeda {

// Runs its tasks one at a time, in order, on threads of a worker pool. The
// pool must outlive the queue.
class WorkerSerialQueue final : public SerialQueue {
 public:
  WorkerSerialQueue(std::string label, WorkerPool& pool);
  // Drops the tasks not yet started and waits for the running one, unless it
  // is the running task itself that destroys the queue.
  ~WorkerSerialQueue() override;
  WorkerSerialQueue(const WorkerSerialQueue&) = delete;
  WorkerSerialQueue& operator=(const WorkerSerialQueue&) = delete;

  void async(Task task) override;
  const std::string& label() const { return label_; }

 private:
  struct State;

  const std::string label_;
  WorkerPool& pool_;
  std::shared_ptr<State> state_;
};

}  // namespace noeda
