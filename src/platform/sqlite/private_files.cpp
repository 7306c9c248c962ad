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

void tighten(const std::filesystem::path& path, mode_t mode) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return;
  if ((info.st_mode & 07777) != mode && chmod(path.c_str(), mode) != 0) {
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

bool ensurePrivateDirectory(const std::filesystem::path& directory) {
  std::filesystem::path partial;
  for (const auto& part : directory) {
    partial /= part;
    if (partial == partial.root_path()) continue;
    if (mkdir(partial.c_str(), directoryMode) != 0 && errno != EEXIST) {
      logErrno("could not create folder", partial, errno);
      return false;
    }
  }
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    debugLog("defaults store: not a folder: " + directory.string());
    return false;
  }
  if (info.st_uid == geteuid()) tighten(directory, directoryMode);
  return true;
}

PrivateFileState ensurePrivateFile(const std::filesystem::path& file) {
  // Non-blocking so that a FIFO in the file's place cannot hang start-up.
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, fileMode);
  if (fd < 0) {
    const int error = errno;
    logErrno("could not open", file, error);
    return entryExists(file) ? PrivateFileState::unusable : PrivateFileState::failed;
  }
  struct stat info {};
  PrivateFileState state = PrivateFileState::ready;
  if (fstat(fd, &info) != 0) {
    logErrno("could not check", file, errno);
    state = PrivateFileState::failed;
  } else if (!S_ISREG(info.st_mode)) {
    debugLog("defaults store: not a regular file: " + file.string());
    state = PrivateFileState::unusable;
  } else if ((info.st_mode & 07777) != fileMode && fchmod(fd, fileMode) != 0) {
    logErrno("could not restrict", file, errno);
  }
  close(fd);
  if (state == PrivateFileState::ready) {
    for (const char* companion : {"-wal", "-shm"}) tighten(withSuffix(file, companion), fileMode);
  }
  return state;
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
