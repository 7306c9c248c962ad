#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace noeda {

// Who is at the other end of a connected Unix socket, as the kernel
// recorded it when the peer connected.
struct PeerCredentials {
  pid_t processID = 0;  // 0 when the peer is in another process namespace
  uid_t userID = 0;
};

std::optional<PeerCredentials> peerCredentials(int socketFd);

// The parent process of `processID`, from "<procRoot>/<pid>/stat"; none when
// the process is gone or the file cannot be read.
std::optional<pid_t> parentProcessID(const std::string& procRoot, pid_t processID);

// The parent field of a stat line. The command name in parentheses may hold
// spaces and ')', so the fields are counted from its last ')'.
std::optional<pid_t> parentProcessIDInStat(std::string_view statLine);

}  // namespace noeda
