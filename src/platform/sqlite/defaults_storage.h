#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace noeda {

// Where this session's settings and history go, so the program can tell
// the user when nothing is being kept.
enum class DefaultsPersistence {
  persistent,  // every write reaches the database file
  // The file takes no writes for now (its disk is full, say): writes are
  // kept in memory over the file's values and go to the file once it takes
  // them again.
  pending,
  readOnly,  // the file's values were read; this session's writes stay in memory
  inMemory,  // nothing was read and nothing will be kept
};

// Why a session does not write to its file. The file itself is never
// changed in these cases.
enum class DefaultsStorageProblem {
  none,
  full,            // no room: the disk or the quota is full, or a file size limit was reached
  noHomeFolder,    // no absolute home or data folder is known
  folderUnusable,  // the data folder is missing and cannot be made, or is not a folder
  fileUnusable,    // the file cannot be opened: access, a dangling link, no descriptors
  notWritable,     // the file or its folder is read-only
  writeFailed,     // the disk reported an error on writing
  busy,            // another process held the database for the whole wait
  newerVersion,    // a newer version of the program wrote it
  damaged,         // damaged, and it could not be set aside
};

struct DefaultsStorage {
  DefaultsPersistence persistence = DefaultsPersistence::inMemory;
  DefaultsStorageProblem problem = DefaultsStorageProblem::none;
  std::optional<std::filesystem::path> file;  // where the database is, or would be
  std::string detail;                         // the system's own words, for the log
};

}  // namespace noeda
