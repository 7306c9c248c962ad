#include "model/defaults_observers.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace noeda {

namespace {

struct Entry {
  explicit Entry(DefaultsStore::ChangeObserver f) : callback(std::move(f)) {}
  DefaultsStore::ChangeObserver callback;
  std::atomic<bool> active{true};
};

}  // namespace

struct DefaultsObservers::State {
  std::mutex mutex;
  std::uint64_t nextId = 0;
  std::map<std::uint64_t, std::shared_ptr<Entry>> entries;
};

DefaultsObservers::DefaultsObservers() : state_(std::make_shared<State>()) {}

Subscription DefaultsObservers::add(DefaultsStore::ChangeObserver observer) {
  auto entry = std::make_shared<Entry>(std::move(observer));
  std::uint64_t id = 0;
  {
    std::lock_guard lock(state_->mutex);
    id = state_->nextId++;
    state_->entries.emplace(id, entry);
  }
  std::weak_ptr<State> weakState = state_;
  return Subscription([weakState, id] {
    const auto state = weakState.lock();
    if (!state) return;
    std::shared_ptr<Entry> removed;
    {
      std::lock_guard lock(state->mutex);
      auto found = state->entries.find(id);
      if (found == state->entries.end()) return;
      removed = std::move(found->second);
      state->entries.erase(found);
    }
    removed->active = false;
  });
}

void DefaultsObservers::notify(std::string_view key) const {
  std::vector<std::shared_ptr<Entry>> current;
  {
    std::lock_guard lock(state_->mutex);
    current.reserve(state_->entries.size());
    for (const auto& [id, entry] : state_->entries) current.push_back(entry);
  }
  for (const auto& entry : current) {
    if (entry->active) entry->callback(key);
  }
}

}  // namespace noeda
