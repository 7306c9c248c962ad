#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/subscription.h"

namespace noeda {

// The one per-user key-value store holding every setting and stored day.
// Safe to use from any thread; a write is visible to every later read at once
// and survives a restart without an explicit flush.
//
// Reads convert between the stored kinds the way callers expect: a missing
// key reads as 0, 0.0, false or no value; numbers and Booleans read as one
// another; a string that spells a number reads as that number. Data is only
// ever read back as data.
class DefaultsStore {
 public:
  // Called after every write or removal, on the writer's thread, once the
  // new value is visible to reads. The key is the one that changed.
  using ChangeObserver = std::function<void(std::string_view key)>;

  virtual ~DefaultsStore() = default;

  virtual std::int64_t integerForKey(std::string_view key) const = 0;
  virtual double doubleForKey(std::string_view key) const = 0;
  virtual bool boolForKey(std::string_view key) const = 0;
  virtual std::optional<std::string> stringForKey(std::string_view key) const = 0;
  // Bytes (the JSON text of a day's sessions).
  virtual std::optional<std::string> dataForKey(std::string_view key) const = 0;
  // Whether anything is stored under the key; bindings with a typed default
  // use it to tell a stored 0 from a missing key.
  virtual bool hasKey(std::string_view key) const = 0;

  virtual void setInteger(std::int64_t value, std::string_view key) = 0;
  virtual void setDouble(double value, std::string_view key) = 0;
  virtual void setBool(bool value, std::string_view key) = 0;
  virtual void setString(std::string_view value, std::string_view key) = 0;
  virtual void setData(std::string_view bytes, std::string_view key) = 0;
  virtual void removeObjectForKey(std::string_view key) = 0;

  [[nodiscard]] virtual Subscription observeChanges(ChangeObserver observer) = 0;
};

}  // namespace noeda
