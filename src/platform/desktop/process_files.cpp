#include "platform/desktop/process_files.h"

#include <unistd.h>

#include <fstream>
#include <vector>

#include "model/text.h"
#include "runtime/uuid.h"

namespace noeda {
namespace {

// The environment can hold large values; nothing needed is beyond this.
constexpr std::size_t maximumFileSize = 1024 * 1024;

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool isDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Unit names escape some characters as "\xNN".
std::string unescapeUnitName(std::string_view name) {
  std::string result;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
      const int high = hexValue(name[i + 2]);
      const int low = hexValue(name[i + 3]);
      if (high >= 0 && low >= 0) {
        result += static_cast<char>(high * 16 + low);
        i += 3;
        continue;
      }
    }
    result += name[i];
  }
  return result;
}

// The unit names along every control-group path of the process.
std::vector<std::string> controlGroupUnits(const std::optional<std::string>& cgroup) {
  std::vector<std::string> units;
  if (!cgroup) return units;
  for (const auto line : split(*cgroup, '\n')) {
    // "hierarchy:controllers:path"
    const auto second = line.find(':', line.find(':') + 1);
    if (second == std::string_view::npos || line.find(':') == std::string_view::npos) continue;
    for (const auto part : split(line.substr(second + 1), '/')) {
      if (!part.empty()) units.push_back(unescapeUnitName(part));
    }
  }
  return units;
}

std::string baseName(std::string_view path) {
  return std::string(path.substr(path.rfind('/') + 1));
}

std::string_view trim(std::string_view text) { return trimmed(text, " \t\r"); }

// "name" of the [Application] group of a .flatpak-info file.
std::optional<std::string> flatpakInfoName(std::string_view info) {
  bool inApplication = false;
  for (const auto rawLine : split(info, '\n')) {
    const auto line = trim(rawLine);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      inApplication = line == "[Application]";
      continue;
    }
    const auto equals = line.find('=');
    if (!inApplication || equals == std::string_view::npos) continue;
    if (trim(line.substr(0, equals)) != "name") continue;
    const auto value = trim(line.substr(equals + 1));
    if (!value.empty()) return std::string(value);
  }
  return std::nullopt;
}

}  // namespace

ProcessFiles::ProcessFiles(std::string_view procRoot, int pid)
    : folder_(std::string(procRoot) + "/" + std::to_string(pid) + "/") {}

std::optional<std::string> ProcessFiles::read(const std::string& name) const {
  std::ifstream file(folder_ + name, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text;
  char chunk[4096];
  while (text.size() < maximumFileSize) {
    file.read(chunk, sizeof chunk);
    text.append(chunk, static_cast<std::size_t>(file.gcount()));
    if (!file) break;
  }
  if (file.bad()) return std::nullopt;
  return text;
}

std::optional<std::string> ProcessFiles::startTime() const {
  const auto stat = read("stat");
  if (!stat) return std::nullopt;
  // The command name in parentheses may itself hold spaces and ')'.
  const auto close = stat->rfind(')');
  if (close == std::string::npos) return std::nullopt;
  const auto fields = split(trim(std::string_view(*stat).substr(close + 1)), ' ');
  // Fields after the name start with the third, the state; the start time
  // is the twenty-second.
  constexpr std::size_t startTimeIndex = 22 - 3;
  if (fields.size() <= startTimeIndex || !isDigits(fields[startTimeIndex])) return std::nullopt;
  return std::string(fields[startTimeIndex]);
}

std::optional<std::string> ProcessFiles::environmentVariable(std::string_view name) const {
  const auto environment = read("environ");
  if (!environment) return std::nullopt;
  for (const auto entry : split(*environment, '\0')) {
    if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
      return std::string(entry.substr(name.size() + 1));
    }
  }
  return std::nullopt;
}

std::optional<std::string> ProcessFiles::flatpakApplication() const {
  if (const auto info = read("root/.flatpak-info")) {
    if (auto name = flatpakInfoName(*info)) return name;
  }
  constexpr std::string_view prefix = "app-flatpak-";
  constexpr std::string_view suffix = ".scope";
  for (const auto& unit : controlGroupUnits(read("cgroup"))) {
    if (!unit.starts_with(prefix) || !unit.ends_with(suffix)) continue;
    std::string_view middle(unit);
    middle = middle.substr(prefix.size(), middle.size() - prefix.size() - suffix.size());
    // "<id>-<n>": the ID itself may hold '-', the number cannot.
    const auto dash = middle.rfind('-');
    if (dash == std::string_view::npos || dash == 0 || !isDigits(middle.substr(dash + 1))) {
      continue;
    }
    return std::string(middle.substr(0, dash));
  }
  return std::nullopt;
}

std::optional<std::string> ProcessFiles::snapApplication() const {
  for (const auto& unit : controlGroupUnits(read("cgroup"))) {
    if (!unit.starts_with("snap.")) continue;
    // "snap.<snap>.<app>", as a scope with a UUID ("-<uuid>.scope" or
    // ".<uuid>.scope") or as a service (".service").
    const auto parts = split(std::string_view(unit).substr(5), '.');
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) continue;
    std::string_view app = parts[1];
    constexpr std::size_t uuidLength = 36;
    if (app.size() > uuidLength + 1 && app[app.size() - uuidLength - 1] == '-' &&
        Uuid::parse(app.substr(app.size() - uuidLength))) {
      app.remove_suffix(uuidLength + 1);
    }
    return std::string(parts[0]) + "_" + std::string(app);
  }
  return std::nullopt;
}

std::string ProcessFiles::executableName() const {
  std::string target(4096, '\0');
  const ssize_t length = ::readlink((folder_ + "exe").c_str(), target.data(), target.size());
  if (length <= 0) return {};
  target.resize(static_cast<std::size_t>(length));
  constexpr std::string_view deleted = " (deleted)";  // the file was replaced
  if (target.ends_with(deleted)) target.resize(target.size() - deleted.size());
  return baseName(target);
}

std::string ProcessFiles::commandName() const {
  const auto comm = read("comm");
  if (!comm) return {};
  std::string_view name(*comm);
  if (name.ends_with('\n')) name.remove_suffix(1);
  return std::string(name);
}

}  // namespace noeda
