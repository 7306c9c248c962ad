#include "platform/sqlite/data_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace noeda {

namespace {

constexpr std::string_view folderName = "noeda";
constexpr std::string_view fileName = "defaults.sqlite3";

bool isAbsolute(std::optional<std::string_view> path) {
  return path && !path->empty() && path->front() == '/';
}

std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

std::optional<std::string> passwordDatabaseHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr) {
    return std::nullopt;
  }
  return std::string(found->pw_dir);
}

}  // namespace

std::optional<std::filesystem::path> defaultsDatabasePath(
    std::optional<std::string_view> xdgDataHome, std::optional<std::string_view> home) {
  std::filesystem::path dataHome;
  if (isAbsolute(xdgDataHome)) {
    dataHome = std::filesystem::path(*xdgDataHome);
  } else if (isAbsolute(home)) {
    dataHome = std::filesystem::path(*home) / ".local" / "share";
  } else {
    return std::nullopt;
  }
  return dataHome / folderName / fileName;
}

std::optional<std::filesystem::path> defaultsDatabasePath() {
  const auto xdgDataHome = environment("XDG_DATA_HOME");
  auto home = environment("HOME");
  std::optional<std::string> fallbackHome;
  if (!isAbsolute(home)) {
    fallbackHome = passwordDatabaseHome();
    home = fallbackHome ? std::optional<std::string_view>(*fallbackHome) : std::nullopt;
  }
  return defaultsDatabasePath(xdgDataHome, home);
}

}  // namespace noeda
