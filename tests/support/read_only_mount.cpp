#include "support/read_only_mount.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace noeda::test {

std::unique_ptr<ReadOnlyMount> ReadOnlyMount::mount(const std::filesystem::path& folder,
                                                    std::string* whyNot) {
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    *whyNot = std::string("cannot bind-mount a folder here: ") + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<ReadOnlyMount> mounted(new ReadOnlyMount(folder));
  // A bind mount takes the read-only flag only when mounted again.
  if (::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    *whyNot = std::string("cannot make the bind mount read-only: ") + std::strerror(errno);
    return nullptr;
  }
  return mounted;
}

ReadOnlyMount::~ReadOnlyMount() {
  // A lazy unmount still lets go when a failed test left a file open.
  if (::umount2(folder_.c_str(), 0) != 0) ::umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace noeda::test
