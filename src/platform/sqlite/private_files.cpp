#include "platform/sqlite/private_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "runtime/log.h"

namespace noeda {

namespace {

constexpr mode_t directoryMode = 0700;
constexpr mode_t fileMode = 0600;

void logErrno(const std::string& what, const std::filesystem::path& path, int error) {
  debugLog("defaults store: " + what + " " + path.string() + ": " + std::strerror(error));
}

bool entryExists(const std::filesystem::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

void removeGroupAndOtherAccess(const std::filesystem::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || info.st_uid != geteuid()) return;
  const mode_t mode = info.st_mode & 07777;
  if ((mode & 077) != 0 && chmod(path.c_str(), mode & ~mode_t{077}) != 0) {
    logErrno("could not restrict", path, errno);
  }
}

std::filesystem::path withSuffix(const std::filesystem::path& path, const std::string& suffix) {
  return std::filesystem::path(path.string() + suffix);
}

// rename(2) without replacing a target that appeared after we looked.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: the caller has checked the target is free.
  if (entryExists(to)) {
    errno = EEXIST;
    return false;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

std::string timestamp(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return std::string(text, length);
}

}  // namespace

bool makePrivateDirectory(const std::filesystem::path& directory, std::string& problem) {
  std::filesystem::path partial;
  for (const auto& part : directory) {
    partial /= part;
    if (partial == partial.root_path()) continue;
    if (mkdir(partial.c_str(), directoryMode) != 0 && errno != EEXIST) {
      const int error = errno;
      problem = "cannot create " + partial.string() + ": " + std::strerror(error);
      errno = error;
      return false;
    }
  }
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0) {
    const int error = errno;
    problem = "cannot reach " + directory.string() + ": " + std::strerror(error);
    errno = error;
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    problem = "not a folder: " + directory.string();
    errno = ENOTDIR;
    return false;
  }
  return true;
}

Entry examineEntry(const std::filesystem::path& path) {
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0) {
    return errno == ENOENT ? Entry{EntryKind::missing} : Entry{EntryKind::unreachable, errno};
  }
  struct stat target {};
  if (stat(path.c_str(), &target) != 0) {
    if (errno == ENOENT && S_ISLNK(link.st_mode)) return {EntryKind::danglingLink};
    return {EntryKind::unreachable, errno};
  }
  return {S_ISREG(target.st_mode) ? EntryKind::regularFile : EntryKind::notRegularFile};
}

int createPrivateFile(const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fileMode);
  if (fd < 0) return errno == EEXIST ? 0 : errno;
  close(fd);
  return 0;
}

void restrictToOwner(const std::filesystem::path& file) {
  removeGroupAndOtherAccess(file.parent_path());
  removeGroupAndOtherAccess(file);
  for (const char* companion : {"-wal", "-shm"}) {
    removeGroupAndOtherAccess(withSuffix(file, companion));
  }
}

std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::time_t now) {
  const std::string stem = file.string() + ".corrupt-" + timestamp(now);
  std::filesystem::path target;
  for (int counter = 0;; ++counter) {
    target = counter == 0 ? stem : stem + "-" + std::to_string(counter);
    if (!entryExists(target) && !entryExists(withSuffix(target, "-wal")) &&
        !entryExists(withSuffix(target, "-shm"))) {
      break;
    }
  }
  if (!renameNoReplace(file, target)) {
    logErrno("could not move aside", file, errno);
    return std::nullopt;
  }
  // The log and index belong to the damaged file; left behind, the log
  // would be replayed into the fresh database.
  for (const char* companion : {"-wal", "-shm"}) {
    const auto from = withSuffix(file, companion);
    if (entryExists(from) && !renameNoReplace(from, withSuffix(target, companion))) {
      logErrno("could not move aside", from, errno);
    }
  }
  debugLog("defaults store: moved " + file.string() + " aside to " + target.string());
  return target;
}

}  // namespace noeda
