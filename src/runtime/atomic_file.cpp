#include "runtime/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "runtime/log.h"
#include "runtime/uuid.h"

namespace noeda {
namespace {

// Random names collide only by a fault elsewhere; a few tries cover it.
constexpr int kNameAttempts = 8;
// Of the target's name in the temporary one, so a long name still leaves
// room for the rest within the usual 255-byte limit.
constexpr std::size_t kNameKept = 200;

std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// Keeps errno for the caller.
void logFailure(const std::string& step, const std::string& path) {
  const int error = errno;
  debugLog("atomic write: " + step + " failed for " + path + ": " + std::strerror(error));
  errno = error;
}

struct TemporaryFile {
  int fd = -1;
  std::string path;
};

// Hidden beside the target so a file manager rarely shows it, and in the
// same folder so the rename stays on one file system. Opened with mode 0666
// rather than mkstemp's 0600, so the umask and any default ACL of the folder
// give the new file the permissions any other new file there would get.
std::optional<TemporaryFile> createTemporaryFile(const std::string& path) {
  const std::filesystem::path target(path);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = "." + target.filename().string().substr(0, kNameKept) + "." +
                             Uuid::random().string() + ".tmp";
    TemporaryFile file{-1, (std::filesystem::path(folderOf(path)) / name).string()};
    file.fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd >= 0) return file;
    if (errno != EEXIST) {
      logFailure("creating a temporary file", path);
      return std::nullopt;
    }
  }
  logFailure("finding a free temporary name", path);
  return std::nullopt;
}

bool writeAll(int fd, std::string_view contents) {
  const char* next = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {  // no progress and no error: never wait on it
      errno = EIO;
      return false;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

bool syncRetrying(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Makes the rename itself survive a power cut.
bool syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = syncRetrying(fd);
  ::close(fd);
  return synced;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view contents) {
  auto file = createTemporaryFile(path);
  if (!file) return false;

  const auto fail = [&](const char* step) {
    logFailure(step, path);
    const int error = errno;
    if (file->fd >= 0) ::close(file->fd);
    ::unlink(file->path.c_str());
    errno = error;  // the caller may tell the user why
    return false;
  };
  if (!writeAll(file->fd, contents)) return fail("writing");
  if (!syncRetrying(file->fd)) return fail("flushing");
  // Closed before the rename, and checked: on some file systems (NFS) a
  // write error only shows here. No retry on EINTR: the descriptor is gone.
  const int fd = std::exchange(file->fd, -1);
  if (::close(fd) != 0) return fail("closing");
  if (::rename(file->path.c_str(), path.c_str()) != 0) return fail("renaming");

  // The new file is complete and in place by now, so a folder that will
  // not flush only weakens the guarantee across a power cut; the caller
  // still has the file it asked for.
  if (!syncFolder(folderOf(path))) logFailure("flushing the folder", path);
  return true;
}

}  // namespace noeda
