#pragma once

#include <filesystem>
#include <optional>

#include "platform/sqlite/sqlite_connection.h"

namespace noeda {

struct OpenedDefaultsDatabase {
  SqliteConnection connection;  // empty only when even memory failed
  bool persistent = false;      // false: values last for this session only
};

// Opens the defaults database at `file`, ready for use at the current schema.
//
// A damaged or unopenable file is moved aside (never deleted) and a fresh one
// made in its place. A database written by a newer version of the program is
// left untouched; so is a file that is busy or cannot be reached for some
// other reason. In those cases, and when there is no file, the session runs
// on a database in memory.
OpenedDefaultsDatabase openDefaultsDatabase(const std::optional<std::filesystem::path>& file);

}  // namespace noeda
