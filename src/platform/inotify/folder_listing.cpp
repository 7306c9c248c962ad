#include "platform/inotify/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace noeda {
namespace {

constexpr FileTime kNanosecondsPerSecond = 1'000'000'000;

bool isDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

FolderEntry::Kind kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return FolderEntry::Kind::folder;
  if (S_ISREG(mode)) return FolderEntry::Kind::regularFile;
  return FolderEntry::Kind::other;
}

}  // namespace

FileTime modificationTime(const struct stat& status) {
  return static_cast<FileTime>(status.st_mtim.tv_sec) * kNanosecondsPerSecond +
         status.st_mtim.tv_nsec;
}

int listFolder(const std::string& path, bool followLink,
               const std::function<bool(const FolderEntry&)>& visit) {
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return errno;
  DIR* folder = ::fdopendir(fd);
  if (folder == nullptr) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  while (const dirent* entry = ::readdir(folder)) {
    if (isDotOrDotDot(entry->d_name)) continue;
    FolderEntry found{.name = entry->d_name};
    switch (entry->d_type) {
      case DT_DIR:
        found.kind = FolderEntry::Kind::folder;
        break;
      case DT_REG:
      case DT_UNKNOWN: {
        struct stat status {};
        // Gone since the listing: not a file any more.
        if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
          found.kind = kindOf(status.st_mode);
          if (found.kind == FolderEntry::Kind::regularFile)
            found.modified = modificationTime(status);
        }
        break;
      }
      default:
        break;
    }
    if (!visit(found)) break;
  }
  ::closedir(folder);
  return 0;
}

std::optional<FileTime> regularFileTime(const std::string& path) {
  struct stat status {};
  if (::fstatat(AT_FDCWD, path.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return modificationTime(status);
}

}  // namespace noeda
