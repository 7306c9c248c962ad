#include "platform/posix/downloads_folder.h"

#include <fstream>
#include <sstream>

#include "model/text.h"
#include "platform/posix/config_home.h"
#include "platform/posix/home_folder.h"

namespace noeda {

namespace {

// The value of XDG_DOWNLOAD_DIR="..." with the shell escapes the file may
// use (\" \\ \$ \`) undone and a leading $HOME expanded; none when the line
// is missing or holds anything a plain path would not.
std::optional<std::string> downloadEntry(std::string_view file, std::string_view home) {
  constexpr std::string_view key = "XDG_DOWNLOAD_DIR=";
  std::optional<std::string> found;
  std::size_t begin = 0;
  while (begin < file.size()) {
    const std::size_t end = std::min(file.find('\n', begin), file.size());
    const std::string_view line =
        trimmedEnd(trimmedStart(file.substr(begin, end - begin), " \t"), " \t\r");
    begin = end + 1;
    if (!line.starts_with(key)) continue;
    std::string_view quoted = line.substr(key.size());
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') continue;
    quoted = quoted.substr(1, quoted.size() - 2);
    std::string value;
    bool valid = true;
    if (quoted.starts_with("$HOME")) {
      value = home;
      quoted.remove_prefix(5);
    }
    for (std::size_t i = 0; i < quoted.size() && valid; ++i) {
      const char c = quoted[i];
      if (c == '\\' && i + 1 < quoted.size()) {
        value += quoted[++i];
      } else if (c == '$' || c == '`' || c == '"' || c == '\\') {
        valid = false;  // a shell expansion we do not perform
      } else {
        value += c;
      }
    }
    if (valid && value.starts_with('/')) found = std::move(value);  // the last line counts
  }
  return found;
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string downloadsFolder(std::optional<std::string_view> userDirsFile, std::string_view home) {
  const std::string homeFolder = withoutTrailingSlashes(std::string(home));
  if (userDirsFile) {
    if (std::optional<std::string> entry = downloadEntry(*userDirsFile, homeFolder)) {
      std::string folder = withoutTrailingSlashes(std::move(*entry));
      if (folder != homeFolder) return folder;
    }
  }
  return homeFolder + "/Downloads";
}

std::optional<std::string> downloadsFolder() {
  const std::optional<std::string> home = homeFolder();
  const std::optional<std::string> config = configHome();
  if (!home || !config) return std::nullopt;
  std::ifstream file(*config + "/user-dirs.dirs");
  if (!file) return downloadsFolder(std::nullopt, *home);
  std::stringstream text;
  text << file.rdbuf();
  return downloadsFolder(text.str(), *home);
}

}  // namespace noeda
