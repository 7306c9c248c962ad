#include "platform/curl/small_file_system.h"

#include <stdlib.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace noeda {

std::unique_ptr<SmallFileSystem> SmallFileSystem::mount(std::uint64_t sizeBytes,
                                                        std::string* whyNot) {
  std::string folder = (std::filesystem::temp_directory_path() / "noeda-small-fs-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    *whyNot = std::string("no temporary folder: ") + std::strerror(errno);
    return nullptr;
  }
  const std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0700";
  if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
              options.c_str()) != 0) {
    *whyNot = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    ::rmdir(folder.c_str());
    return nullptr;
  }
  return std::unique_ptr<SmallFileSystem>(new SmallFileSystem(std::move(folder)));
}

SmallFileSystem::~SmallFileSystem() {
  // A lazy unmount still lets go when a failed test left a file open.
  if (::umount2(folder_.c_str(), 0) != 0) ::umount2(folder_.c_str(), MNT_DETACH);
  ::rmdir(folder_.c_str());
}

std::uint64_t SmallFileSystem::freeBytes() const {
  struct statvfs fileSystem {};
  if (::statvfs(folder_.c_str(), &fileSystem) != 0) return 0;
  return static_cast<std::uint64_t>(fileSystem.f_bavail) * fileSystem.f_frsize;
}

}  // namespace noeda
