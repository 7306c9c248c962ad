#include "support/small_file_system.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace noeda::test {

std::unique_ptr<SmallFileSystem> SmallFileSystem::mount(std::uint64_t sizeBytes,
                                                        std::string* whyNot) {
  std::unique_ptr<SmallFileSystem> fileSystem(new SmallFileSystem);
  const std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0700";
  if (::mount("tmpfs", fileSystem->folder().c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
              options.c_str()) != 0) {
    *whyNot = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    return nullptr;
  }
  fileSystem->mounted_ = true;
  return fileSystem;
}

SmallFileSystem::~SmallFileSystem() {
  if (!mounted_) return;
  // A lazy unmount still lets go when a failed test left a file open.
  if (::umount2(folder().c_str(), 0) != 0) ::umount2(folder().c_str(), MNT_DETACH);
}

std::uint64_t SmallFileSystem::freeBytes() const {
  struct statvfs fileSystem {};
  if (::statvfs(folder().c_str(), &fileSystem) != 0) return 0;
  return static_cast<std::uint64_t>(fileSystem.f_bavail) * fileSystem.f_frsize;
}

void SmallFileSystem::fill() {
  const std::string filler = (folder() / ".filler").string();
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // Large pieces first, then single bytes for what is left of the last page.
  const std::string piece(64 * 1024, 'f');
  for (std::size_t size : {piece.size(), std::size_t{1}}) {
    while (::write(fd, piece.data(), size) > 0) {
    }
  }
  ::close(fd);
}

void SmallFileSystem::release() { ::unlink((folder() / ".filler").c_str()); }

}  // namespace noeda::test
