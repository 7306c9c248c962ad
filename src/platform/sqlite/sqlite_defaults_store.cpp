#include "platform/sqlite/sqlite_defaults_store.h"

#include <sqlite3.h>

#include <string>

#include "platform/sqlite/data_location.h"
#include "platform/sqlite/defaults_row.h"
#include "platform/sqlite/open_defaults_database.h"
#include "runtime/log.h"

namespace noeda {

namespace {

// SQLite reads a null pointer as NULL even with a length of zero; empty text
// and empty data must stay text and data.
const char* nonNull(std::string_view bytes) { return bytes.data() != nullptr ? bytes.data() : ""; }

int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, nonNull(text), text.size(), SQLITE_STATIC,
                             SQLITE_UTF8);
}

const DefaultsValue* pointer(const std::optional<DefaultsValue>& value) {
  return value ? &*value : nullptr;
}

}  // namespace

SqliteDefaultsStore::SqliteDefaultsStore() : SqliteDefaultsStore(defaultsDatabasePath()) {}

SqliteDefaultsStore::SqliteDefaultsStore(const std::filesystem::path& file)
    : SqliteDefaultsStore(std::optional<std::filesystem::path>(file)) {}

SqliteDefaultsStore::SqliteDefaultsStore(const std::optional<std::filesystem::path>& file) {
  OpenedDefaultsDatabase opened = openDefaultsDatabase(file);
  connection_ = std::move(opened.connection);
  storage_ = std::move(opened.storage);
  if (!connection_) return;
  auto prepare = [this](std::string_view sql) {
    int rc = SQLITE_OK;
    SqliteStatement statement = connection_.preparePersistent(sql, rc);
    if (rc != SQLITE_OK)
      debugLog("defaults store: could not prepare: " + connection_.errorMessage());
    return statement;
  };
  select_ = prepare("SELECT kind, value FROM defaults WHERE key = ?1");
  exists_ = prepare("SELECT 1 FROM defaults WHERE key = ?1");
  upsert_ = prepare(
      "INSERT INTO defaults (key, kind, value) VALUES (?1, ?2, ?3) "
      "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  remove_ = prepare("DELETE FROM defaults WHERE key = ?1");
}

SqliteDefaultsStore::~SqliteDefaultsStore() = default;

std::optional<DefaultsValue> SqliteDefaultsStore::fetch(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (!select_) return std::nullopt;
  StatementUse use(select_);
  bindText(use.get(), 1, key);
  const int rc = sqlite3_step(use.get());
  if (rc == SQLITE_ROW) return decodeDefaultsRow(use.get());
  if (rc != SQLITE_DONE) debugLog("defaults store: could not read: " + connection_.errorMessage());
  return std::nullopt;
}

std::int64_t SqliteDefaultsStore::integerForKey(std::string_view key) const {
  return readInteger(pointer(fetch(key)));
}

double SqliteDefaultsStore::doubleForKey(std::string_view key) const {
  return readDouble(pointer(fetch(key)));
}

bool SqliteDefaultsStore::boolForKey(std::string_view key) const {
  return readBool(pointer(fetch(key)));
}

std::optional<std::string> SqliteDefaultsStore::stringForKey(std::string_view key) const {
  return readString(pointer(fetch(key)));
}

std::optional<std::string> SqliteDefaultsStore::dataForKey(std::string_view key) const {
  return readData(fetch(key));
}

bool SqliteDefaultsStore::hasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (!exists_) return false;
  StatementUse use(exists_);
  bindText(use.get(), 1, key);
  const int rc = sqlite3_step(use.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    debugLog("defaults store: could not read: " + connection_.errorMessage());
  }
  return rc == SQLITE_ROW;
}

template <typename BindValue>
void SqliteDefaultsStore::write(std::string_view key, StoredKind kind, BindValue bindValue) {
  {
    std::lock_guard lock(mutex_);
    if (!upsert_) {
      debugLog("defaults store: no database; dropped a write of " + std::string(key));
      return;
    }
    StatementUse use(upsert_);
    int rc = bindText(use.get(), 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(use.get(), 2, static_cast<std::int64_t>(kind));
    if (rc == SQLITE_OK) rc = bindValue(use.get(), 3);
    if (rc == SQLITE_OK) rc = sqlite3_step(use.get());
    if (rc != SQLITE_DONE) {
      debugLog("defaults store: dropped a write of " + std::string(key) + ": " +
               connection_.errorMessage());
      return;
    }
  }
  observers_.notify(key);
}

void SqliteDefaultsStore::setInteger(std::int64_t value, std::string_view key) {
  write(key, StoredKind::integer,
        [value](sqlite3_stmt* s, int i) { return sqlite3_bind_int64(s, i, value); });
}

void SqliteDefaultsStore::setDouble(double value, std::string_view key) {
  write(key, StoredKind::real,
        [value](sqlite3_stmt* s, int i) { return sqlite3_bind_double(s, i, value); });
}

void SqliteDefaultsStore::setBool(bool value, std::string_view key) {
  write(key, StoredKind::boolean,
        [value](sqlite3_stmt* s, int i) { return sqlite3_bind_int(s, i, value ? 1 : 0); });
}

void SqliteDefaultsStore::setString(std::string_view value, std::string_view key) {
  write(key, StoredKind::text, [value](sqlite3_stmt* s, int i) { return bindText(s, i, value); });
}

void SqliteDefaultsStore::setData(std::string_view bytes, std::string_view key) {
  write(key, StoredKind::data, [bytes](sqlite3_stmt* s, int i) {
    return sqlite3_bind_blob64(s, i, nonNull(bytes), bytes.size(), SQLITE_STATIC);
  });
}

void SqliteDefaultsStore::removeObjectForKey(std::string_view key) {
  {
    std::lock_guard lock(mutex_);
    if (!remove_) return;
    StatementUse use(remove_);
    bindText(use.get(), 1, key);
    if (sqlite3_step(use.get()) != SQLITE_DONE) {
      debugLog("defaults store: dropped a removal of " + std::string(key) + ": " +
               connection_.errorMessage());
      return;
    }
  }
  observers_.notify(key);
}

Subscription SqliteDefaultsStore::observeChanges(ChangeObserver observer) {
  return observers_.add(std::move(observer));
}

}  // namespace noeda
