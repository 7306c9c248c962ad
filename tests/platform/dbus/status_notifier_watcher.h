#pragma once

#include <memory>
#include <string>

#include "support/child_process.h"

namespace noeda::test {

// A real StatusNotifierWatcher (Debian's haskell-status-notifier-item-utils)
// on a private bus.
class StatusNotifierWatcher {
 public:
  static constexpr const char* program = "status-notifier-watcher";
  static bool installed() { return onPath(program); }

  explicit StatusNotifierWatcher(std::string busAddress) : busAddress_(std::move(busAddress)) {}

  // True once the watcher answers on the bus.
  bool start();
  void stop() { process_.reset(); }

 private:
  std::string busAddress_;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace noeda::test
