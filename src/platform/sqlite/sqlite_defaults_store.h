#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "model/defaults_observers.h"
#include "model/defaults_store.h"
#include "model/defaults_value.h"
#include "platform/sqlite/defaults_row.h"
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
//
// A write the file does not take (its disk is full, it is busy past the
// wait, the disk fails) is not lost: it is kept in memory, read back over
// the file's values, and the storage turns `pending` until
// retryPendingWrites() or the store's closing gets every kept value into
// the file in one transaction. What the file held stays as it was meanwhile.
class SqliteDefaultsStore final : public DefaultsStore {
 public:
  // The user's store, in $XDG_DATA_HOME/noeda.
  SqliteDefaultsStore();
  explicit SqliteDefaultsStore(const std::filesystem::path& file);
  // Tries once more to write what is pending.
  ~SqliteDefaultsStore() override;

  // False when this session's values, or some of them, are in memory only.
  bool isPersistent() const;
  // Where the values go, and why not to the file when they do not.
  DefaultsStorage storage() const;
  // Called after storage() changes during the session (the file stops taking
  // writes, or takes the pending ones), on the thread that caused it, without
  // any lock held.
  [[nodiscard]] Subscription observeStorage(std::function<void()> observer);
  // Writes what is pending to the file, opening it first when the session
  // started without it. True when nothing is pending any more, false while
  // the file still takes nothing; readOnly and inMemory sessions never write.
  bool retryPendingWrites();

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

  // What a write leaves: the value, or none for a removal.
  using Change = std::optional<DefaultsValue>;
  // A write as a setter hands it over, its text or bytes still the
  // caller's: a day's sessions are copied only when they must be kept.
  using ChangeView = std::optional<DefaultsValueView>;

  struct Statements {
    SqliteStatement select;
    SqliteStatement exists;
    SqliteStatement upsert;
    SqliteStatement remove;
  };
  static Statements prepare(SqliteConnection& connection);

  std::optional<DefaultsValue> fetch(std::string_view key) const;
  void write(std::string_view key, ChangeView change);
  // With the lock held: the SQLite result of writing one change.
  int apply(std::string_view key, const ChangeView& change);
  // With the lock held: every pending change in one transaction; SQLITE_OK
  // or the code of the step that failed, with nothing of it in the file.
  int applyPending();
  // With the lock held; whether storage_ changed.
  bool flushPending();

  mutable std::mutex mutex_;
  // Declared before the statements, so it is closed after they are finalized.
  SqliteConnection connection_;
  // Whether connection_ is the file, and not a copy of it in memory.
  bool onFile_ = false;
  Statements statements_;
  DefaultsStorage storage_;
  // Written but not yet in the file, by key; read before the database.
  std::map<std::string, Change, std::less<>> pending_;
  DefaultsObservers observers_;
  DefaultsObservers storageObservers_;
};

}  // namespace noeda
