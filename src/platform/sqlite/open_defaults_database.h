#pragma once

#include <filesystem>
#include <optional>

#include "platform/sqlite/defaults_storage.h"
#include "platform/sqlite/sqlite_connection.h"

namespace noeda {

struct OpenedDefaultsDatabase {
  SqliteConnection connection;  // empty only when even memory failed
  DefaultsStorage storage;
};

// Opens the defaults database at `file`, ready for use at the current schema.
//
// Only damage sets a file aside: SQLite finding it corrupt or not a
// database, a failed integrity check, or something other than a regular file
// in its place. It is renamed (never deleted) and a fresh file made. A file
// that is merely unavailable stays exactly as it is, modes included: one we
// can read but not write (read-only, on a full disk, in a read-only folder)
// is copied into memory, so its history still shows and this session's
// writes are kept there; one we cannot read at all (another user's, a
// dangling link, no descriptors left), or one a newer version wrote, gives
// an empty database in memory. A database another process holds for a
// moment is waited for.
OpenedDefaultsDatabase openDefaultsDatabase(const std::optional<std::filesystem::path>& file);

}  // namespace noeda
