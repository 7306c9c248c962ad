// A stand-in for the native host: connects to the bridge's socket, sends
// one report per address given, says "sent", and says "closed" and ends
// once the bridge has disconnected it. Exits with 1 when it cannot connect.
//
//   noeda_bridge_test_host <socket> [--uid N] <browser pid | "parent"> <url | "null">...

#include <grp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/browser/bridge_messages.h"
#include "platform/browser/native_frame.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string socketPath = argv[1];
  int next = 2;
  if (std::string_view(argv[next]) == "--uid" && argc > next + 2) {
    const auto uid = static_cast<uid_t>(std::atoi(argv[next + 1]));
    if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) return 2;
    next += 2;
  }
  const std::string_view browser = argv[next];

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    std::puts("unreachable");
    return 1;
  }
  noeda::HostReport report;
  report.browserPid = browser == "parent" ? ::getppid() : std::atoi(browser.data());
  report.browserExe = "/usr/lib/test-browser/test-browser";
  for (int i = next + 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "null") {
      report.url.reset();
    } else {
      report.url = argv[i];
    }
    const std::string frame = noeda::encodeFrame(noeda::encodeHostReport(report));
    // The bridge may hang up before the reports are all out.
    if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(frame.size())) {
      std::puts("closed");
      return 0;
    }
  }
  std::puts("sent");
  std::fflush(stdout);
  char byte = 0;
  while (::read(fd, &byte, 1) > 0) {
  }
  std::puts("closed");
  return 0;
}
