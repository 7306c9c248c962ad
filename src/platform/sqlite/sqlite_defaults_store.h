#pragma once

#include <filesystem>
#include <mutex>
#include <optional>

#include "model/defaults_observers.h"
#include "model/defaults_store.h"
#include "model/defaults_value.h"
#include "platform/sqlite/defaults_schema.h"
#include "platform/sqlite/defaults_storage.h"
#include "platform/sqlite/sqlite_connection.h"

namespace noeda {

// The defaults store as one SQLite database: a typed row per key, each write
// its own transaction in the write-ahead log, so it survives the process
// being killed right after the call returns. One connection behind a mutex
// serves every thread; every read goes to the database.
//
// The folder holding the file is the store's own: it is created, and kept,
// readable by the user alone (0700), the file likewise (0600). See
// openDefaultsDatabase for damaged, unavailable and newer databases.
class SqliteDefaultsStore final : public DefaultsStore {
 public:
  // The user's store, in $XDG_DATA_HOME/noeda.
  SqliteDefaultsStore();
  explicit SqliteDefaultsStore(const std::filesystem::path& file);
  ~SqliteDefaultsStore() override;

  // False when this session's values are kept in memory only.
  bool isPersistent() const { return storage_.persistence == DefaultsPersistence::persistent; }
  // Where the values go, and why not to the file when they do not.
  const DefaultsStorage& storage() const { return storage_; }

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
  explicit SqliteDefaultsStore(const std::optional<std::filesystem::path>& file);

  std::optional<DefaultsValue> fetch(std::string_view key) const;
  template <typename BindValue>
  void write(std::string_view key, StoredKind kind, BindValue bindValue);

  mutable std::mutex mutex_;
  // Declared before the statements, so it is closed after they are finalized.
  SqliteConnection connection_;
  SqliteStatement select_;
  SqliteStatement exists_;
  SqliteStatement upsert_;
  SqliteStatement remove_;
  DefaultsStorage storage_;
  DefaultsObservers observers_;
};

}  // namespace noeda
