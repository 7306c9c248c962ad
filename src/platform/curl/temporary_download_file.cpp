#include "platform/curl/temporary_download_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/log.h"

namespace noeda {

std::optional<TemporaryDownloadFile> TemporaryDownloadFile::create(const std::string& folder,
                                                                   std::uint64_t keepFreeBytes) {
  std::string pattern = folder;
  if (pattern.empty() || pattern.back() != '/') pattern += '/';
  pattern += ".noeda-download-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkostemp makes the file with mode 0600 and a name no one else holds.
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    debugLog(std::string("https: no temporary download file in the folder: ") +
             std::strerror(errno));
    return std::nullopt;
  }
  return TemporaryDownloadFile(std::string(name.data()), fd, keepFreeBytes);
}

TemporaryDownloadFile::TemporaryDownloadFile(TemporaryDownloadFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      keepFreeBytes_(other.keepFreeBytes_) {
  other.path_.clear();
}

TemporaryDownloadFile::~TemporaryDownloadFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty() && ::unlink(path_.c_str()) != 0 && errno != ENOENT) {
    debugLog(std::string("https: could not remove a temporary download file: ") +
             std::strerror(errno));
  }
}

bool TemporaryDownloadFile::hasRoomFor(std::uint64_t bytes) const {
  struct statvfs fileSystem {};
  if (::fstatvfs(fd_, &fileSystem) != 0) {
    debugLog(std::string("https: free space of the download folder unknown: ") +
             std::strerror(errno));
    return true;  // the write itself still fails when the disk is full
  }
  // What an unprivileged user may still use: the root reserve is not ours.
  const std::uint64_t available =
      static_cast<std::uint64_t>(fileSystem.f_bavail) * fileSystem.f_frsize;
  if (bytes <= available && available - bytes >= keepFreeBytes_) return true;
  debugLog("https: the download folder has no room for " + std::to_string(bytes) +
           " more bytes beside its reserve");
  return false;
}

bool TemporaryDownloadFile::write(std::string_view bytes) {
  if (!hasRoomFor(bytes.size())) return false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      debugLog(std::string("https: writing the download failed: ") + std::strerror(errno));
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool TemporaryDownloadFile::finish() {
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) {
    debugLog(std::string("https: closing the download failed: ") + std::strerror(errno));
    return false;
  }
  return true;
}

void TemporaryDownloadFile::release() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  path_.clear();
}

}  // namespace noeda
