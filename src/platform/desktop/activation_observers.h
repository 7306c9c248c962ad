#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "runtime/subscription.h"
#include "tracking/workspace.h"

namespace noeda {

// A workspace's observers of activations. Held by shared pointer, shared
// with the tasks in the main queue and with the subscriptions, so that
// either may outlive the workspace. Safe from any thread.
class ActivationObservers {
 public:
  // None once closed.
  [[nodiscard]] static Subscription add(const std::shared_ptr<ActivationObservers>& observers,
                                        Workspace::ActivationObserver observer);
  // Tells every observer, outside the lock, so one may unsubscribe itself.
  void notify(const std::optional<RunningApplication>& application);
  // Nobody is told anything after this: the workspace is going.
  void close();

 private:
  std::mutex mutex_;
  bool closed_ = false;
  uint64_t nextID_ = 0;
  std::map<uint64_t, Workspace::ActivationObserver> byID_;
};

}  // namespace noeda
