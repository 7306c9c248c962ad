#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "model/defaults_observers.h"
#include "model/defaults_store.h"
#include "model/defaults_value.h"
#include "platform/sqlite/sqlite_connection.h"

namespace noeda {

// The user's defaults as a second program reads them while the first may
// be writing: the database file is opened read-only, never created,
// migrated or changed, and this process's own writes stay in memory, read
// back over the file's values.
//
// A file that is missing reads as empty. While a program has the database
// open its log beside it holds the latest writes, and the file is read
// through it; without a log the file is read alone, leaving no companions
// behind.
class ReadOnlyDefaultsStore final : public DefaultsStore {
 public:
  enum class Source {
    file,        // the values come from the database
    missing,     // no database (or no home folder): empty
    unreadable,  // a database that cannot be read: empty, `problem` says why
  };

  // The user's store, in $XDG_DATA_HOME/noeda.
  ReadOnlyDefaultsStore();
  explicit ReadOnlyDefaultsStore(const std::optional<std::filesystem::path>& file);
  ~ReadOnlyDefaultsStore() override;

  Source source() const { return source_; }
  const std::string& problem() const { return problem_; }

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
  void open(const std::filesystem::path& file);
  std::optional<DefaultsValue> fetch(std::string_view key) const;
  void write(std::string_view key, std::optional<DefaultsValue> value);

  mutable std::mutex mutex_;
  // Declared before the statement, so it is closed after it is finalized.
  SqliteConnection connection_;
  SqliteStatement select_;
  Source source_ = Source::missing;
  std::string problem_;
  // This process's writes; nothing for a key it removed.
  std::map<std::string, std::optional<DefaultsValue>, std::less<>> written_;
  DefaultsObservers observers_;
};

}  // namespace noeda
