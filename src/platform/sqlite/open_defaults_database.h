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
//
// A full disk is the one cause that passes by itself: where the copy in
// memory holds everything the file does (or there was no file to read), the
// storage is `pending`, and the store writes to the file once it can be
// opened for writing again.
OpenedDefaultsDatabase openDefaultsDatabase(const std::optional<std::filesystem::path>& file);

// One attempt to open the file for writing, for a session that started
// without it: no waiting, nothing set aside. None, with the problem and the
// detail in `storage`, when the file still takes no writes.
std::optional<SqliteConnection> openDefaultsFileForWriting(const std::filesystem::path& file,
                                                           DefaultsStorage& storage);

// Whether SQLite's result code, or the system's errno behind it, says there
// is no room to write: a full disk or quota, or a file size limit.
bool isOutOfRoom(int resultCode, int systemError);

}  // namespace noeda
