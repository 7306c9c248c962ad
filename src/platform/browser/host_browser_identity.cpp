#include "platform/browser/host_browser_identity.h"

#include <unistd.h>

#include <string>
#include <vector>

namespace noeda {
namespace {

std::string executableOf(int pid) {
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  // readlink truncates silently, so a result that fills the buffer is read
  // again with a larger one.
  for (std::size_t size = 256; size <= 65536; size *= 4) {
    std::vector<char> buffer(size);
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
  }
  return {};
}

}  // namespace

BrowserIdentity parentBrowser() {
  const int pid = static_cast<int>(::getppid());
  return {pid, executableOf(pid)};
}

}  // namespace noeda
