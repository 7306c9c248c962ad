#pragma once

#include <memory>
#include <string_view>

#include "model/defaults_store.h"
#include "runtime/subscription.h"

namespace noeda {

// The change observers of one store. Observers are called without any lock
// held, so one may read or write the store, or unsubscribe itself or another,
// from its callback. A subscription that outlives the store is harmless.
class DefaultsObservers {
 public:
  DefaultsObservers();

  [[nodiscard]] Subscription add(DefaultsStore::ChangeObserver observer);
  // Calls every observer registered now, in the calling thread. One removed
  // meanwhile is skipped.
  void notify(std::string_view key) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace noeda
