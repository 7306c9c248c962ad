#pragma once

#include <ctime>
#include <filesystem>
#include <optional>

namespace noeda {

// Files only their owner may read: the defaults hold the user's activity.

// Creates the folder and any missing parent with mode 0700 and tightens the
// folder itself (not its parents) to 0700. False when it cannot be made.
bool ensurePrivateDirectory(const std::filesystem::path& directory);

enum class PrivateFileState {
  ready,     // a regular file, mode 0600
  unusable,  // something is there that cannot be opened as our file
  failed,    // could not be created or checked: nothing to blame on the file
};

// Creates the file with mode 0600 if it is missing, tightens an existing
// one (and its -wal and -shm companions) to 0600.
PrivateFileState ensurePrivateFile(const std::filesystem::path& file);

// Renames the file, with its -wal and -shm companions, to
// "<name>.corrupt-YYYYMMDD-HHMMSS" (local time of `now`) in the same folder,
// with "-1", "-2", ... added when that name is taken. Never replaces or
// deletes anything. The new path of the file, or nullopt when it stays.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::time_t now);

}  // namespace noeda
