#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/subscription.h"

namespace noeda {

// The reading side of a value that tells its observers about every
// assignment, the same value included, as readers of a published property
// expect. Readers get this; who may write depends on the derived type
// (Published for anyone holding it, PublishedBy for its owner alone).
//
// Main thread only: the value, the observers and the notifications live on
// the thread that owns the state, so nothing here locks. Work elsewhere hands
// its results to the main queue, which then assigns.
//
// Observers may unsubscribe (themselves or others) and subscribe new ones
// while being notified: a removed observer is not called again, a new one
// first hears the next assignment. An observer that assigns starts a new
// round at once; the rest of the current round then sees the newer value.
// A Subscription may outlive the value.
template <typename T>
class PublishedView {
 public:
  using Observer = std::function<void(const T&)>;

  PublishedView(const PublishedView&) = delete;
  PublishedView& operator=(const PublishedView&) = delete;

  const T& get() const { return value_; }
  operator const T&() const { return value_; }

  // Listening changes nothing a reader can see, so a reader may do it.
  [[nodiscard]] Subscription subscribe(Observer observer) const {
    auto entry = std::make_shared<Entry>(Entry{std::move(observer), true});
    observers_->push_back(entry);
    return Subscription(
        [list = std::weak_ptr<List>(observers_), weak = std::weak_ptr<Entry>(entry)] {
          auto self = weak.lock();
          if (!self) return;
          self->active = false;
          if (auto observers = list.lock()) std::erase(*observers, self);
        });
  }

  std::size_t observerCount() const { return observers_->size(); }

 protected:
  PublishedView() : PublishedView(T{}) {}
  explicit PublishedView(T initial)
      : value_(std::move(initial)), observers_(std::make_shared<List>()) {}
  ~PublishedView() = default;

  // The writers; each derived type decides who may call them.
  void set(T value) {
    value_ = std::move(value);
    notify();
  }
  // Changes the value in place, then notifies like an assignment; spares
  // copying a large value to change a little of it.
  template <typename Change>
  void modify(Change&& change) {
    std::forward<Change>(change)(value_);
    notify();
  }

 private:
  struct Entry {
    Observer observer;
    bool active;
  };
  using List = std::vector<std::shared_ptr<Entry>>;

  void notify() {
    // A copy, so observers may change the list while it is walked; the
    // entries stay alive until the walk is over.
    const List snapshot = *observers_;
    for (const auto& entry : snapshot) {
      if (entry->active) entry->observer(value_);
    }
  }

  T value_;
  std::shared_ptr<List> observers_;
};

}  // namespace noeda
