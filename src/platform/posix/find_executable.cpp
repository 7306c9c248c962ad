#include "platform/posix/find_executable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "runtime/environment.h"

namespace noeda {
namespace {

// Used when $PATH is unset, like the C library's own default.
constexpr std::string_view fallbackSearchPath = "/usr/local/bin:/usr/bin:/bin";

bool isExecutableFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> findExecutable(const std::string& preferredPath, const std::string& name,
                                          const std::optional<std::string>& searchPath) {
  if (isExecutableFile(preferredPath)) return preferredPath;
  // A name with a slash would escape the search directories.
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  const std::string_view path = searchPath ? std::string_view(*searchPath) : fallbackSearchPath;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view directory = path.substr(start, end - start);
    // Empty and relative entries mean the current directory: skipped.
    if (!directory.empty() && directory.front() == '/') {
      std::string candidate(directory);
      if (candidate.back() != '/') candidate += '/';
      candidate += name;
      if (isExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> findExecutable(const std::string& preferredPath,
                                          const std::string& name) {
  const auto path = environmentVariable("PATH");
  return findExecutable(preferredPath, name,
                        path ? std::optional<std::string>(*path) : std::nullopt);
}

}  // namespace noeda
