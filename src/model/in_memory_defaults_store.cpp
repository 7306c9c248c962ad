#include "model/in_memory_defaults_store.h"

namespace noeda {

template <typename Read>
auto InMemoryDefaultsStore::read(std::string_view key, Read reader) const {
  std::lock_guard lock(mutex_);
  const auto found = values_.find(key);
  return reader(found == values_.end() ? nullptr : &found->second);
}

std::int64_t InMemoryDefaultsStore::integerForKey(std::string_view key) const {
  return read(key, [](const DefaultsValue* value) { return readInteger(value); });
}

double InMemoryDefaultsStore::doubleForKey(std::string_view key) const {
  return read(key, [](const DefaultsValue* value) { return readDouble(value); });
}

bool InMemoryDefaultsStore::boolForKey(std::string_view key) const {
  return read(key, [](const DefaultsValue* value) { return readBool(value); });
}

std::optional<std::string> InMemoryDefaultsStore::stringForKey(std::string_view key) const {
  return read(key, [](const DefaultsValue* value) { return readString(value); });
}

std::optional<std::string> InMemoryDefaultsStore::dataForKey(std::string_view key) const {
  return read(key, [](const DefaultsValue* value) { return readData(value); });
}

bool InMemoryDefaultsStore::hasKey(std::string_view key) const {
  return read(key, [](const DefaultsValue* value) { return value != nullptr; });
}

void InMemoryDefaultsStore::write(std::string_view key, DefaultsValue value) {
  {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found != values_.end()) {
      found->second = std::move(value);
    } else {
      values_.emplace(std::string(key), std::move(value));
    }
  }
  observers_.notify(key);
}

void InMemoryDefaultsStore::setInteger(std::int64_t value, std::string_view key) {
  write(key, DefaultsValue(std::in_place_type<std::int64_t>, value));
}

void InMemoryDefaultsStore::setDouble(double value, std::string_view key) {
  write(key, DefaultsValue(std::in_place_type<double>, value));
}

void InMemoryDefaultsStore::setBool(bool value, std::string_view key) {
  write(key, DefaultsValue(std::in_place_type<bool>, value));
}

void InMemoryDefaultsStore::setString(std::string_view value, std::string_view key) {
  write(key, DefaultsValue(std::in_place_type<std::string>, value));
}

void InMemoryDefaultsStore::setData(std::string_view bytes, std::string_view key) {
  write(key, DefaultsValue(std::in_place_type<DefaultsData>, DefaultsData{std::string(bytes)}));
}

void InMemoryDefaultsStore::removeObjectForKey(std::string_view key) {
  {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found != values_.end()) values_.erase(found);
  }
  observers_.notify(key);
}

Subscription InMemoryDefaultsStore::observeChanges(ChangeObserver observer) {
  return observers_.add(std::move(observer));
}

}  // namespace noeda
