#include "app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/sqlite/data_location.h"
#include "platform/sqlite/private_files.h"
#include "runtime/environment.h"
#include "runtime/log.h"

namespace noeda {
namespace {

void logSkipped(const std::filesystem::path& path, const std::string& why) {
  debugLog("instance lock: " + path.string() + ": " + why);
}

}  // namespace

InstanceLock::InstanceLock(Outcome outcome, int fd, std::optional<std::filesystem::path> file)
    : outcome_(outcome), fd_(fd), file_(std::move(file)) {}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : outcome_(other.outcome_), fd_(std::exchange(other.fd_, -1)), file_(std::move(other.file_)) {}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

InstanceLock InstanceLock::acquire(const std::vector<std::filesystem::path>& folders) {
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const std::filesystem::path& folder = folders[i];
    if (i == 0) {
      std::string problem;
      if (!makePrivateDirectory(folder, problem)) {
        logSkipped(folder, problem);
        continue;
      }
    }
    const std::filesystem::path file = folder / fileName;
    // Never through a link: the file must be the one in this folder.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      logSkipped(file, std::strerror(errno));
      continue;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
      // A lock another user holds says nothing about our copies.
      logSkipped(file, "not a file of ours");
      ::close(fd);
      continue;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return InstanceLock(Outcome::acquired, fd, file);
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return InstanceLock(Outcome::heldByAnother, -1, file);
    logSkipped(file, std::strerror(error));
  }
  return InstanceLock(Outcome::unavailable, -1, std::nullopt);
}

std::vector<std::filesystem::path> InstanceLock::userFolders() {
  std::vector<std::filesystem::path> folders;
  if (const auto database = defaultsDatabasePath()) folders.push_back(database->parent_path());
  const auto runtime = environmentVariable("XDG_RUNTIME_DIR");
  if (runtime && !runtime->empty() && runtime->front() == '/') folders.emplace_back(*runtime);
  return folders;
}

}  // namespace noeda
