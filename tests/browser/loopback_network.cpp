#include "loopback_network.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace noeda::test {
namespace {

std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool writeText(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

// Without root, a user namespace of our own gives the right to make a
// network namespace; inside it we are its root, mapped to ourselves.
bool enterUserNamespace(std::string* whyNot) {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER) != 0) {
    *whyNot = failure("unshare(CLONE_NEWUSER)");
    return false;
  }
  if (!writeText("/proc/self/setgroups", "deny") ||
      !writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
    *whyNot = failure("mapping this user into its namespace");
    return false;
  }
  return true;
}

bool bringLoopbackUp(std::string* whyNot) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *whyNot = failure("socket");
    return false;
  }
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  if (up) {
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
    up = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  }
  if (!up) *whyNot = failure("bringing the loopback up");
  ::close(fd);
  return up;
}

}  // namespace

bool enterLoopbackOnlyNetwork(std::string* whyNot) {
  if (::geteuid() != 0 && !enterUserNamespace(whyNot)) return false;
  if (::unshare(CLONE_NEWNET) != 0) {
    *whyNot = failure("unshare(CLONE_NEWNET)");
    return false;
  }
  return bringLoopbackUp(whyNot);
}

std::vector<std::string> networkInterfaces() {
  std::vector<std::string> names;
  if (struct if_nameindex* interfaces = ::if_nameindex()) {
    for (const struct if_nameindex* entry = interfaces; entry->if_index != 0; ++entry) {
      names.emplace_back(entry->if_name);
    }
    ::if_freenameindex(interfaces);
  }
  return names;
}

}  // namespace noeda::test
