#include "platform/sqlite/data_location.h"

#include <string>
#include <vector>

#include "platform/posix/home_folder.h"
#include "runtime/environment.h"

namespace noeda {

namespace {

constexpr std::string_view folderName = "noeda";
constexpr std::string_view fileName = "defaults.sqlite3";

bool isAbsolute(std::optional<std::string_view> path) {
  return path && !path->empty() && path->front() == '/';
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
  const std::optional<std::string> home = homeFolder();
  return defaultsDatabasePath(environmentVariable("XDG_DATA_HOME"),
                              home ? std::optional<std::string_view>(*home) : std::nullopt);
}

}  // namespace noeda
