#pragma once

#include <cstdint>

#include "platform/sqlite/sqlite_connection.h"

namespace noeda {

// The schema version this program writes (PRAGMA user_version).
inline constexpr std::int64_t defaultsSchemaVersion = 1;

// The kind column of a row. Persisted: never renumber.
enum class StoredKind : std::int64_t {
  integer = 1,
  real = 2,
  boolean = 3,
  text = 4,
  data = 5,
};

// Brings the schema up to defaultsSchemaVersion, one numbered migration per
// transaction. SQLITE_OK, or the result code of the step that failed, with
// the database as it was before that migration.
int migrateDefaultsSchema(SqliteConnection& connection);

}  // namespace noeda
