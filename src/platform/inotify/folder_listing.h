#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace noeda {

// Nanoseconds since 1970 on the wall clock, the unit file times come in.
using FileTime = std::int64_t;

FileTime modificationTime(const struct stat& status);

struct FolderEntry {
  enum class Kind { folder, regularFile, other };
  std::string_view name;
  Kind kind = Kind::other;
  FileTime modified = 0;  // regular files only
};

// Calls `visit` for each entry of the folder at `path` (never "." or "..")
// until it returns false. Links are reported as `other`, never followed;
// the folder itself is opened through a link only when `followLink` says so.
// The file type comes from the listing where the file system gives it, so
// only regular files (for their time) and untyped entries cost a stat.
// Returns 0, or the errno of opening the folder.
int listFolder(const std::string& path, bool followLink,
               const std::function<bool(const FolderEntry&)>& visit);

// The modification time of the regular file at `path`, if it is one (a link
// is not).
std::optional<FileTime> regularFileTime(const std::string& path);

}  // namespace noeda
