#pragma once

#include <sys/types.h>

#include <string>

namespace noeda {

// A listening Unix stream socket in a folder only this user can enter.
struct PrivateSocket {
  int fd = -1;  // non-blocking, close-on-exec; -1 when listening failed
  // The socket file's identity, so the owner removes only the file it made.
  dev_t device = 0;
  ino_t inode = 0;
  std::string error;  // why it failed, for the debug log
};

// Creates the socket's folder (0700) if needed and listens at `path` (0600).
// Refuses a folder that is not a real folder of this user's with no rights
// for others, rather than change someone else's folder. A socket file that
// nothing answers on is stale and replaced; one a live program listens on is
// left alone, as is anything that is not a socket.
PrivateSocket listenPrivately(const std::string& path);

// Removes the socket file if it is still the one `socket` made.
void removeSocketFile(const std::string& path, const PrivateSocket& socket);

}  // namespace noeda
