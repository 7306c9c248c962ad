#include "platform/browser/private_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace noeda {
namespace {

constexpr int kBacklog = 16;

std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string parentFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

// Empty when the folder is ours alone.
std::string privateFolderError(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return failure("cannot create " + folder);
  }
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) return failure("cannot inspect " + folder);
  if (!S_ISDIR(status.st_mode)) return folder + " is not a folder";
  if (status.st_uid != ::geteuid()) return folder + " belongs to another user";
  if ((status.st_mode & 077) != 0) return folder + " is open to other users";
  return {};
}

bool socketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

enum class Occupant { none, live, stale, notASocket, unknown };

// Who holds the path: nothing, a program that answers, or a socket file
// left by one that ended.
Occupant occupant(const sockaddr_un& address) {
  struct stat status {};
  if (::lstat(address.sun_path, &status) != 0)
    return errno == ENOENT ? Occupant::none : Occupant::unknown;
  if (!S_ISSOCK(status.st_mode)) return Occupant::notASocket;
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (probe < 0) return Occupant::unknown;
  const int result = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int error = errno;
  ::close(probe);
  if (result == 0) return Occupant::live;
  // A full backlog still means someone listens.
  if (error == EAGAIN) return Occupant::live;
  if (error == ECONNREFUSED) return Occupant::stale;
  return Occupant::unknown;
}

}  // namespace

PrivateSocket listenPrivately(const std::string& path) {
  PrivateSocket result;
  sockaddr_un address{};
  if (!socketAddress(path, address)) {
    result.error = "socket path too long: " + path;
    return result;
  }
  if (std::string error = privateFolderError(parentFolder(path)); !error.empty()) {
    result.error = std::move(error);
    return result;
  }

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    result.error = failure("cannot make a socket");
    return result;
  }
  const auto bindTo = [&] {
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  };
  if (!bindTo()) {
    if (errno != EADDRINUSE) {
      result.error = failure("cannot bind " + path);
      ::close(fd);
      return result;
    }
    switch (occupant(address)) {
      case Occupant::stale:
        if (::unlink(path.c_str()) == 0 && bindTo()) break;
        result.error = failure("cannot replace the stale socket " + path);
        ::close(fd);
        return result;
      case Occupant::live:
        result.error = "another program listens at " + path;
        ::close(fd);
        return result;
      case Occupant::notASocket:
        result.error = path + " is not a socket; left as it is";
        ::close(fd);
        return result;
      case Occupant::none:
      case Occupant::unknown:
        result.error = "cannot bind " + path + ": it is in use";
        ::close(fd);
        return result;
    }
  }
  // The folder already keeps others out; this keeps the file itself private
  // whatever the umask was.
  struct stat status {};
  if (::chmod(path.c_str(), 0600) != 0 || ::lstat(path.c_str(), &status) != 0 ||
      ::listen(fd, kBacklog) != 0) {
    result.error = failure("cannot listen at " + path);
    ::close(fd);
    ::unlink(path.c_str());
    return result;
  }
  result.fd = fd;
  result.device = status.st_dev;
  result.inode = status.st_ino;
  return result;
}

void removeSocketFile(const std::string& path, const PrivateSocket& socket) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return;
  if (status.st_dev == socket.device && status.st_ino == socket.inode) ::unlink(path.c_str());
}

}  // namespace noeda
