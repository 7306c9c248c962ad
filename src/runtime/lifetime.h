#pragma once

#include <memory>
#include <utility>

#include "runtime/scheduler.h"

namespace noeda {

// Lets deferred work find out whether its owner still exists: an owner keeps
// a Lifetime as its LAST member (so it ends first), and wraps the closures it
// posts with guard(); a guarded closure does nothing once the owner is gone.
// Guarded closures must run on the thread that destroys the owner (the main
// thread), so that checking and destroying never race.
class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  template <typename F>
  Task guard(F action) const {
    return [token = std::weak_ptr<const int>(token_), action = std::move(action)]() mutable {
      if (!token.expired()) action();
    };
  }

 private:
  std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

}  // namespace noeda
