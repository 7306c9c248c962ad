#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace noeda {

// Files only their owner may read: the defaults hold the user's activity.
// Nothing here grants access that was taken away: a folder or file the user
// made read-only stays so.

// Creates the folder and any missing parent with mode 0700. An existing
// folder keeps its mode. False, with the reason and errno (ENOTDIR for
// something else in its place), when it cannot be made or is not a folder.
bool makePrivateDirectory(const std::filesystem::path& directory, std::string& problem);

enum class EntryKind {
  missing,         // nothing there (not even a link)
  regularFile,     // a file, or a link to one
  danglingLink,    // a symbolic link to nothing
  notRegularFile,  // a folder, FIFO, socket or device, or a link to one
  unreachable,     // cannot be looked at (access, a loop of links)
};

struct Entry {
  EntryKind kind;
  int error = 0;  // errno for unreachable
};

Entry examineEntry(const std::filesystem::path& path);

// Creates an empty file with mode 0600. 0 when it was made or someone made
// it first, else errno.
int createPrivateFile(const std::filesystem::path& file);

// Takes group and other access away from the folder, the file and its -wal
// and -shm companions, where they are ours.
void restrictToOwner(const std::filesystem::path& file);

// Renames the file, with its -wal and -shm companions, to
// "<name>.corrupt-YYYYMMDD-HHMMSS" (local time of `now`) in the same folder,
// with "-1", "-2", ... added when that name is taken. Never replaces or
// deletes anything. The new path of the file, or nullopt when it stays.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::time_t now);

}  // namespace noeda
