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

std::optional<std::int64_t> userVersion(SqliteConnection& connection, int& resultCode) {
  const auto text = connection.queryText("PRAGMA user_version", resultCode);
  if (!text) return std::nullopt;
  std::int64_t version = 0;
  std::from_chars(text->data(), text->data() + text->size(), version);
  return version;
}

// SQLITE_OK, or the code of the step that failed; the database is then as
// it was before the migration.
int runMigration(SqliteConnection& connection, const Migration& migration) {
  int rc = connection.exec("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return rc;
  // Checked inside the transaction: another process may have got there first.
  const auto current = userVersion(connection, rc);
  if (current && *current < migration.version) {
    const std::string bump = "PRAGMA user_version = " + std::to_string(migration.version);
    rc = connection.exec(migration.sql);
    if (rc == SQLITE_OK) rc = connection.exec(bump.c_str());
  }
  if (rc == SQLITE_OK) rc = connection.exec("COMMIT");
  if (rc == SQLITE_OK) return rc;
  debugLog("defaults store: migration " + std::to_string(migration.version) +
           " failed: " + connection.errorMessage());
  connection.exec("ROLLBACK");
  return rc;
}

}  // namespace

int migrateDefaultsSchema(SqliteConnection& connection) {
  int rc = SQLITE_OK;
  const auto current = userVersion(connection, rc);
  if (!current) return rc;
  for (const auto& migration : migrations) {
    if (migration.version <= *current) continue;
    if ((rc = runMigration(connection, migration)) != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace noeda
