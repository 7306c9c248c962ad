#include "platform/sqlite/defaults_schema.h"

#include <sqlite3.h>

#include <charconv>
#include <string>

#include "runtime/log.h"

namespace noeda {

namespace {

struct Migration {
  std::int64_t version;
  const char* sql;
};

// Append only. The value column has no declared type so each value keeps
// the storage class it was bound with.
constexpr Migration migrations[] = {
    {1,
     "CREATE TABLE defaults ("
     "  key TEXT PRIMARY KEY NOT NULL,"
     "  kind INTEGER NOT NULL,"
     "  value"
     ")"},
};

static_assert(std::size(migrations) == defaultsSchemaVersion);

std::optional<std::int64_t> userVersion(SqliteConnection& connection) {
  int rc = SQLITE_OK;
  const auto text = connection.queryText("PRAGMA user_version", rc);
  if (!text) return std::nullopt;
  std::int64_t version = 0;
  std::from_chars(text->data(), text->data() + text->size(), version);
  return version;
}

bool runMigration(SqliteConnection& connection, const Migration& migration) {
  if (connection.exec("BEGIN IMMEDIATE") != SQLITE_OK) return false;
  // Checked inside the transaction: another process may have got there first.
  const auto current = userVersion(connection);
  bool ok = current.has_value();
  if (ok && *current < migration.version) {
    const std::string bump = "PRAGMA user_version = " + std::to_string(migration.version);
    ok = connection.exec(migration.sql) == SQLITE_OK && connection.exec(bump.c_str()) == SQLITE_OK;
  }
  if (ok && connection.exec("COMMIT") == SQLITE_OK) return true;
  debugLog("defaults store: migration " + std::to_string(migration.version) +
           " failed: " + connection.errorMessage());
  connection.exec("ROLLBACK");
  return false;
}

}  // namespace

bool migrateDefaultsSchema(SqliteConnection& connection) {
  const auto current = userVersion(connection);
  if (!current) return false;
  for (const auto& migration : migrations) {
    if (migration.version > *current && !runMigration(connection, migration)) return false;
  }
  return true;
}

}  // namespace noeda
