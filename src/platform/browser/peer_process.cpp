#include "platform/browser/peer_process.h"

#include <sys/socket.h>

#include <charconv>
#include <fstream>
#include <iterator>

namespace noeda {

std::optional<PeerCredentials> peerCredentials(int socketFd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
      length != sizeof credentials) {
    return std::nullopt;
  }
  return PeerCredentials{credentials.pid, credentials.uid};
}

std::optional<pid_t> parentProcessID(const std::string& procRoot, pid_t processID) {
  if (processID <= 0) return std::nullopt;
  std::ifstream file(procRoot + "/" + std::to_string(processID) + "/stat");
  if (!file) return std::nullopt;
  const std::string line{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return parentProcessIDInStat(line);
}

std::optional<pid_t> parentProcessIDInStat(std::string_view statLine) {
  // "<pid> (<comm>) <state> <ppid> ..."
  const std::size_t commEnd = statLine.rfind(')');
  if (commEnd == std::string_view::npos) return std::nullopt;
  std::string_view rest = statLine.substr(commEnd + 1);
  // A space, the one-letter state, a space, then the parent.
  if (rest.size() < 4 || rest[0] != ' ' || rest[2] != ' ') return std::nullopt;
  rest.remove_prefix(3);
  pid_t parent = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parent);
  if (error != std::errc() || end == rest.data() ||
      (end != rest.data() + rest.size() && *end != ' ' && *end != '\n'))
    return std::nullopt;
  return parent;
}

}  // namespace noeda
