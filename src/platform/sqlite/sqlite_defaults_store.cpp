#include "platform/sqlite/sqlite_defaults_store.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/sqlite/data_location.h"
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

std::string columnBytes(sqlite3_stmt* statement, int column, const void* bytes) {
  const int size = sqlite3_column_bytes(statement, column);
  if (bytes == nullptr || size <= 0) return std::string();
  return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

std::optional<DefaultsValue> decodeRow(sqlite3_stmt* statement) {
  const auto kind = static_cast<StoredKind>(sqlite3_column_int64(statement, 0));
  switch (kind) {
    case StoredKind::integer:
      return DefaultsValue(std::in_place_type<std::int64_t>, sqlite3_column_int64(statement, 1));
    case StoredKind::real:
      // SQLite stores NaN as NULL.
      if (sqlite3_column_type(statement, 1) == SQLITE_NULL) {
        return DefaultsValue(std::in_place_type<double>, std::numeric_limits<double>::quiet_NaN());
      }
      return DefaultsValue(std::in_place_type<double>, sqlite3_column_double(statement, 1));
    case StoredKind::boolean:
      return DefaultsValue(std::in_place_type<bool>, sqlite3_column_int64(statement, 1) != 0);
    case StoredKind::text: {
      const unsigned char* text = sqlite3_column_text(statement, 1);
      return DefaultsValue(std::in_place_type<std::string>, columnBytes(statement, 1, text));
    }
    case StoredKind::data: {
      const void* blob = sqlite3_column_blob(statement, 1);
      return DefaultsValue(std::in_place_type<DefaultsData>,
                           DefaultsData{columnBytes(statement, 1, blob)});
    }
  }
  debugLog("defaults store: unknown value kind " + std::to_string(static_cast<int>(kind)));
  return std::nullopt;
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
  if (rc == SQLITE_ROW) return decodeRow(use.get());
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
