#pragma once

#include <map>
#include <mutex>
#include <string>

#include "model/defaults_observers.h"
#include "model/defaults_store.h"
#include "model/defaults_value.h"

namespace noeda {

// A DefaultsStore that keeps everything in this process and forgets it at
// exit: for tests and for sessions that must not touch the user's data.
class InMemoryDefaultsStore final : public DefaultsStore {
 public:
  std::int64_t integerForKey(std::string_view key) const override;
  double doubleForKey(std::string_view key) const override;
  bool boolForKey(std::string_view key) const override;
  std::optional<std::string> stringForKey(std::string_view key) const override;
  std::optional<std::string> dataForKey(std::string_view key) const override;
  bool hasKey(std::string_view key) const override;

  void setInteger(std::int64_t value, std::string_view key) override;
  void setDouble(double value, std::string_view key) override;
  void setBool(bool value, std::string_view key) override;
  void setString(std::string_view value, std::string_view key) override;
  void setData(std::string_view bytes, std::string_view key) override;
  void removeObjectForKey(std::string_view key) override;

  [[nodiscard]] Subscription observeChanges(ChangeObserver observer) override;

 private:
  template <typename Read>
  auto read(std::string_view key, Read reader) const;
  void write(std::string_view key, DefaultsValue value);

  mutable std::mutex mutex_;
  std::map<std::string, DefaultsValue, std::less<>> values_;
  DefaultsObservers observers_;
};

}  // namespace noeda
