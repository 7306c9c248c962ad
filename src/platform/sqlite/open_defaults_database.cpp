#include "platform/sqlite/open_defaults_database.h"

#include <sqlite3.h>

#include <charconv>
#include <ctime>
#include <string>

#include "platform/sqlite/defaults_schema.h"
#include "platform/sqlite/private_files.h"
#include "runtime/log.h"

namespace noeda {

namespace {

constexpr int openFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
// Another copy of the program may hold the write lock for a moment.
constexpr int busyTimeoutMilliseconds = 1000;

enum class Health { healthy, damaged, newer, unavailable };

bool isDamageCode(int resultCode) {
  const int primary = resultCode & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Health failure(SqliteConnection& connection, int resultCode, const char* step) {
  debugLog(std::string("defaults store: ") + step + " failed: " + connection.errorMessage());
  return isDamageCode(resultCode) ? Health::damaged : Health::unavailable;
}

// Reads only, so that a database we must not use stays as it is.
Health inspect(SqliteConnection& connection) {
  int rc = SQLITE_OK;
  const auto version = connection.queryText("PRAGMA user_version", rc);
  if (!version) return failure(connection, rc, "reading the schema version");
  std::int64_t number = 0;
  std::from_chars(version->data(), version->data() + version->size(), number);
  if (number > defaultsSchemaVersion) {
    debugLog("defaults store: database schema " + std::to_string(number) +
             " is newer than this program's " + std::to_string(defaultsSchemaVersion) +
             "; leaving it untouched and keeping this session's values in memory");
    return Health::newer;
  }
  const auto check = connection.queryText("PRAGMA quick_check", rc);
  if (!check) return failure(connection, rc, "the integrity check");
  if (*check != "ok") {
    debugLog("defaults store: integrity check: " + *check);
    return Health::damaged;
  }
  return Health::healthy;
}

bool configure(SqliteConnection& connection) {
  sqlite3_busy_timeout(connection.get(), busyTimeoutMilliseconds);
  int rc = SQLITE_OK;
  // A day's value spans dozens of pages; larger pages mean fewer of them per
  // write. Only takes effect while the file is still empty.
  if (connection.exec("PRAGMA page_size = 16384") != SQLITE_OK) {
    debugLog("defaults store: page size: " + connection.errorMessage());
  }
  // A committed write sits in the log through write(2), so it outlives a
  // killed process; NORMAL skips the fsync only power loss would need.
  const auto mode = connection.queryText("PRAGMA journal_mode = WAL", rc);
  if (!mode) {
    debugLog("defaults store: journal mode: " + connection.errorMessage());
    return false;
  }
  if (*mode != "wal") debugLog("defaults store: journal mode is " + *mode);
  if (connection.exec("PRAGMA synchronous = NORMAL") != SQLITE_OK) {
    debugLog("defaults store: synchronous mode: " + connection.errorMessage());
  }
  // Every addition rewrites the whole day's value; zeroing each freed page of
  // the old value as well doubles what is written. FAST still clears deleted
  // content wherever that costs no extra write.
  if (connection.exec("PRAGMA secure_delete = FAST") != SQLITE_OK) {
    debugLog("defaults store: secure delete: " + connection.errorMessage());
  }
  return migrateDefaultsSchema(connection);
}

OpenedDefaultsDatabase inMemory() {
  int rc = SQLITE_OK;
  OpenedDefaultsDatabase opened{SqliteConnection::open(":memory:", openFlags, rc), false};
  if (!opened.connection || !migrateDefaultsSchema(opened.connection)) {
    debugLog("defaults store: no database at all; nothing will be kept");
    opened.connection = SqliteConnection();
  }
  return opened;
}

enum class Attempt { opened, damaged, unusable };

struct AttemptResult {
  Attempt attempt;
  OpenedDefaultsDatabase database;
};

AttemptResult attemptOpen(const std::filesystem::path& file) {
  switch (ensurePrivateFile(file)) {
    case PrivateFileState::ready:
      break;
    case PrivateFileState::unusable:
      return {Attempt::damaged, {}};
    case PrivateFileState::failed:
      return {Attempt::unusable, {}};
  }
  int rc = SQLITE_OK;
  SqliteConnection connection = SqliteConnection::open(file.string(), openFlags, rc);
  if (!connection) {
    debugLog("defaults store: could not open " + file.string() + ": " + sqlite3_errstr(rc));
    return {Attempt::unusable, {}};
  }
  switch (inspect(connection)) {
    case Health::healthy:
      if (!configure(connection)) return {Attempt::unusable, {}};
      return {Attempt::opened, {std::move(connection), true}};
    case Health::damaged:
      connection.skipCheckpointOnClose();
      return {Attempt::damaged, {}};
    case Health::newer:
    case Health::unavailable:
      connection.skipCheckpointOnClose();
      return {Attempt::unusable, {}};
  }
  return {Attempt::unusable, {}};
}

}  // namespace

OpenedDefaultsDatabase openDefaultsDatabase(const std::optional<std::filesystem::path>& file) {
  if (!file) {
    debugLog("defaults store: no home folder; keeping this session's values in memory");
    return inMemory();
  }
  if (!ensurePrivateDirectory(file->parent_path())) return inMemory();
  auto first = attemptOpen(*file);
  if (first.attempt == Attempt::opened) return std::move(first.database);
  if (first.attempt == Attempt::damaged && moveAside(*file, std::time(nullptr))) {
    auto fresh = attemptOpen(*file);
    if (fresh.attempt == Attempt::opened) return std::move(fresh.database);
  }
  debugLog("defaults store: keeping this session's values in memory");
  return inMemory();
}

}  // namespace noeda
