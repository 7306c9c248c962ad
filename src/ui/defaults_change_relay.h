#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "model/defaults_store.h"
#include "runtime/lifetime.h"
#include "runtime/scheduler.h"
#include "runtime/subscription.h"

namespace noeda::ui {

// Hands the defaults store's change notifications, which come on the
// writer's thread, to the main queue, where the presenters live. Nothing is
// delivered once the relay is gone.
class DefaultsChangeRelay {
 public:
  using Handler = std::function<void(std::string_view key)>;

  DefaultsChangeRelay(DefaultsStore& defaults, Scheduler& scheduler, Handler handler);
  DefaultsChangeRelay(const DefaultsChangeRelay&) = delete;
  DefaultsChangeRelay& operator=(const DefaultsChangeRelay&) = delete;

 private:
  Scheduler& scheduler_;
  Handler handler_;
  // Posted work checks the lifetime; the subscription ends first, so no
  // writer thread reaches the lifetime while it goes.
  Lifetime lifetime_;
  Subscription subscription_;
};

}  // namespace noeda::ui
