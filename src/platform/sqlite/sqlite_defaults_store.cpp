#include "platform/sqlite/sqlite_defaults_store.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/sqlite/data_location.h"
#include "platform/sqlite/defaults_row.h"
#include "platform/sqlite/open_defaults_database.h"
#include "runtime/log.h"

namespace noeda {

namespace {

int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return bindDefaultsValue(statement, index, DefaultsTextView{text});
}

std::optional<DefaultsValue> kept(const std::optional<DefaultsValueView>& change) {
  if (!change) return std::nullopt;
  return ownedCopy(*change);
}

const DefaultsValue* pointer(const std::optional<DefaultsValue>& value) {
  return value ? &*value : nullptr;
}

// The same write would fail again however long it waited: it is dropped
// rather than kept to hold up every later one.
bool failsForGood(int resultCode) {
  switch (resultCode & 0xff) {
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
    case SQLITE_MISUSE:
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
      return true;
    default:
      return false;
  }
}

DefaultsStorageProblem problemOf(int resultCode, int systemError) {
  if (isOutOfRoom(resultCode, systemError)) return DefaultsStorageProblem::full;
  switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return DefaultsStorageProblem::busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
      return DefaultsStorageProblem::notWritable;
    default:
      return DefaultsStorageProblem::writeFailed;
  }
}

}  // namespace

SqliteDefaultsStore::SqliteDefaultsStore() : SqliteDefaultsStore(defaultsDatabasePath()) {}

SqliteDefaultsStore::SqliteDefaultsStore(const std::filesystem::path& file)
    : SqliteDefaultsStore(std::optional<std::filesystem::path>(file)) {}

SqliteDefaultsStore::SqliteDefaultsStore(const std::optional<std::filesystem::path>& file) {
  OpenedDefaultsDatabase opened = openDefaultsDatabase(file);
  connection_ = std::move(opened.connection);
  storage_ = std::move(opened.storage);
  onFile_ = storage_.persistence == DefaultsPersistence::persistent;
  if (connection_) statements_ = prepare(connection_);
}

SqliteDefaultsStore::~SqliteDefaultsStore() {
  std::lock_guard lock(mutex_);
  if (pending_.empty()) return;
  flushPending();
  if (!pending_.empty()) {
    debugLog("defaults store: closing with " + std::to_string(pending_.size()) +
             " values the file did not take: " + storage_.detail);
  }
}

SqliteDefaultsStore::Statements SqliteDefaultsStore::prepare(SqliteConnection& connection) {
  auto statement = [&connection](std::string_view sql) {
    int rc = SQLITE_OK;
    SqliteStatement prepared = connection.preparePersistent(sql, rc);
    if (rc != SQLITE_OK) {
      debugLog("defaults store: could not prepare: " + connection.errorMessage());
    }
    return prepared;
  };
  Statements statements;
  statements.select = statement("SELECT kind, value FROM defaults WHERE key = ?1");
  statements.exists = statement("SELECT 1 FROM defaults WHERE key = ?1");
  statements.upsert = statement(
      "INSERT INTO defaults (key, kind, value) VALUES (?1, ?2, ?3) "
      "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  statements.remove = statement("DELETE FROM defaults WHERE key = ?1");
  return statements;
}

bool SqliteDefaultsStore::isPersistent() const {
  std::lock_guard lock(mutex_);
  return storage_.persistence == DefaultsPersistence::persistent;
}

DefaultsStorage SqliteDefaultsStore::storage() const {
  std::lock_guard lock(mutex_);
  return storage_;
}

Subscription SqliteDefaultsStore::observeStorage(std::function<void()> observer) {
  return storageObservers_.add([observer = std::move(observer)](std::string_view) { observer(); });
}

std::optional<DefaultsValue> SqliteDefaultsStore::fetch(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (const auto kept = pending_.find(key); kept != pending_.end()) return kept->second;
  if (!statements_.select) return std::nullopt;
  StatementUse use(statements_.select);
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
  if (const auto kept = pending_.find(key); kept != pending_.end()) return kept->second.has_value();
  if (!statements_.exists) return false;
  StatementUse use(statements_.exists);
  bindText(use.get(), 1, key);
  const int rc = sqlite3_step(use.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    debugLog("defaults store: could not read: " + connection_.errorMessage());
  }
  return rc == SQLITE_ROW;
}

int SqliteDefaultsStore::apply(std::string_view key, const ChangeView& change) {
  const SqliteStatement& statement = change ? statements_.upsert : statements_.remove;
  StatementUse use(statement);
  int rc = bindText(use.get(), 1, key);
  if (change) {
    if (rc == SQLITE_OK) {
      rc = sqlite3_bind_int64(use.get(), 2, static_cast<std::int64_t>(storedKindOf(*change)));
    }
    if (rc == SQLITE_OK) rc = bindDefaultsValue(use.get(), 3, *change);
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(use.get());
  return rc;
}

int SqliteDefaultsStore::applyPending() {
  int rc = connection_.exec("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return rc;
  std::vector<std::string> dropped;
  for (const auto& [key, change] : pending_) {
    rc = apply(key, change ? ChangeView(viewOf(*change)) : std::nullopt);
    if (rc == SQLITE_DONE) continue;
    if (!failsForGood(rc)) break;
    debugLog("defaults store: dropped a write of " + key + ": " + connection_.errorMessage());
    dropped.push_back(key);
    rc = SQLITE_DONE;
  }
  if (rc == SQLITE_DONE) rc = connection_.exec("COMMIT");
  if (rc != SQLITE_OK && sqlite3_get_autocommit(connection_.get()) == 0) {
    connection_.exec("ROLLBACK");
  }
  for (const std::string& key : dropped) pending_.erase(key);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool SqliteDefaultsStore::flushPending() {
  if (storage_.persistence != DefaultsPersistence::pending || !storage_.file) return false;
  if (!onFile_) {
    std::optional<SqliteConnection> file = openDefaultsFileForWriting(*storage_.file, storage_);
    if (!file) return false;
    Statements statements = prepare(*file);
    if (!statements.select || !statements.exists || !statements.upsert || !statements.remove) {
      return false;
    }
    // The statements first, so the copy in memory closes with none left.
    statements_ = std::move(statements);
    connection_ = std::move(*file);
    onFile_ = true;
  }
  if (const int rc = applyPending(); rc != SQLITE_OK) {
    const int error = sqlite3_system_errno(connection_.get());
    storage_.problem = problemOf(rc, error);
    storage_.detail = "writing what was kept: " + connection_.errorMessage();
    if (error != 0) storage_.detail += std::string(" (") + std::strerror(error) + ")";
    return false;
  }
  debugLog("defaults store: the file takes writes again; the " + std::to_string(pending_.size()) +
           " values kept meanwhile are in it");
  pending_.clear();
  storage_ = {DefaultsPersistence::persistent, DefaultsStorageProblem::none, storage_.file, {}};
  return true;
}

bool SqliteDefaultsStore::retryPendingWrites() {
  bool changed = false;
  bool persistent = false;
  {
    std::lock_guard lock(mutex_);
    changed = flushPending();
    persistent = storage_.persistence == DefaultsPersistence::persistent;
  }
  if (changed) storageObservers_.notify({});
  return persistent;
}

void SqliteDefaultsStore::write(std::string_view key, ChangeView change) {
  bool storageChanged = false;
  {
    std::lock_guard lock(mutex_);
    if (!statements_.upsert || !statements_.remove) {
      debugLog("defaults store: no database; dropped a write of " + std::string(key));
      return;
    }
    if (storage_.persistence == DefaultsPersistence::pending) {
      // Goes to the file with the ones kept before it, in one transaction.
      pending_.insert_or_assign(std::string(key), kept(change));
    } else if (const int rc = apply(key, change); rc != SQLITE_DONE) {
      const std::string reason = connection_.errorMessage();
      if (!onFile_ || failsForGood(rc)) {
        debugLog("defaults store: dropped a write of " + std::string(key) + ": " + reason);
        return;
      }
      const int error = sqlite3_system_errno(connection_.get());
      pending_.insert_or_assign(std::string(key), kept(change));
      storage_.persistence = DefaultsPersistence::pending;
      storage_.problem = problemOf(rc, error);
      storage_.detail = "writing " + std::string(key) + ": " + reason;
      if (error != 0) storage_.detail += std::string(" (") + std::strerror(error) + ")";
      debugLog("defaults store: the file takes no writes; keeping them in memory: " +
               storage_.detail);
      storageChanged = true;
    }
  }
  observers_.notify(key);
  if (storageChanged) storageObservers_.notify({});
}

void SqliteDefaultsStore::setInteger(std::int64_t value, std::string_view key) {
  write(key, DefaultsValueView(std::in_place_type<std::int64_t>, value));
}

void SqliteDefaultsStore::setDouble(double value, std::string_view key) {
  write(key, DefaultsValueView(std::in_place_type<double>, value));
}

void SqliteDefaultsStore::setBool(bool value, std::string_view key) {
  write(key, DefaultsValueView(std::in_place_type<bool>, value));
}

void SqliteDefaultsStore::setString(std::string_view value, std::string_view key) {
  write(key, DefaultsTextView{value});
}

void SqliteDefaultsStore::setData(std::string_view bytes, std::string_view key) {
  write(key, DefaultsDataView{bytes});
}

void SqliteDefaultsStore::removeObjectForKey(std::string_view key) { write(key, std::nullopt); }

Subscription SqliteDefaultsStore::observeChanges(ChangeObserver observer) {
  return observers_.add(std::move(observer));
}

}  // namespace noeda
