#include "platform/desktop/activation_observers.h"

#include <utility>
#include <vector>

namespace noeda {

Subscription ActivationObservers::add(const std::shared_ptr<ActivationObservers>& observers,
                                      Workspace::ActivationObserver observer) {
  uint64_t id = 0;
  {
    std::lock_guard lock(observers->mutex_);
    if (observers->closed_) return {};
    id = observers->nextID_++;
    observers->byID_.emplace(id, std::move(observer));
  }
  return Subscription([weak = std::weak_ptr<ActivationObservers>(observers), id] {
    if (auto alive = weak.lock()) {
      std::lock_guard lock(alive->mutex_);
      alive->byID_.erase(id);
    }
  });
}

void ActivationObservers::notify(const std::optional<RunningApplication>& application) {
  std::vector<Workspace::ActivationObserver> current;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    for (const auto& [id, observer] : byID_) current.push_back(observer);
  }
  for (const auto& observer : current) observer(application);
}

void ActivationObservers::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  byID_.clear();
}

}  // namespace noeda
