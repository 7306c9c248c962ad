#include "platform/posix/home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "runtime/environment.h"

namespace noeda {

namespace {

std::optional<std::string> passwordDatabaseHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || found->pw_dir[0] != '/') {
    return std::nullopt;
  }
  return std::string(found->pw_dir);
}

}  // namespace

std::optional<std::string> homeFolder() {
  const std::optional<std::string_view> home = environmentVariable("HOME");
  if (home && home->starts_with('/')) return std::string(*home);
  return passwordDatabaseHome();
}

}  // namespace noeda
