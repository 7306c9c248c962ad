#include "platform/desktop/desktop_entry.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "model/text.h"

namespace noeda {
namespace {

// Real desktop files are a few kilobytes, large translated ones under 100 KB.
constexpr std::size_t maximumFileSize = 1024 * 1024;

// Leading blanks, and trailing blanks and a carriage return.
std::string_view trim(std::string_view text) {
  return trimmedEnd(trimmedStart(text, " \t"), " \t\r");
}

bool isKeyCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool isLocaleCharacter(char c) { return isKeyCharacter(c) || c == '_' || c == '@' || c == '.'; }

struct Key {
  std::string_view name;
  std::string_view locale;
};

std::optional<Key> parseKey(std::string_view text) {
  Key key;
  const auto bracket = text.find('[');
  key.name = text.substr(0, bracket);
  if (key.name.empty()) return std::nullopt;
  for (char c : key.name) {
    if (!isKeyCharacter(c)) return std::nullopt;
  }
  if (bracket == std::string_view::npos) return key;
  if (text.back() != ']' || text.size() < bracket + 3) return std::nullopt;
  key.locale = text.substr(bracket + 1, text.size() - bracket - 2);
  for (char c : key.locale) {
    if (!isLocaleCharacter(c)) return std::nullopt;
  }
  return key;
}

// The string escapes: \s \n \t \r \\ (others are kept as they are).
std::string unescape(std::string_view value) {
  std::string result;
  result.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      result += value[i];
      continue;
    }
    const char next = value[++i];
    switch (next) {
      case 's':
        result += ' ';
        break;
      case 'n':
        result += '\n';
        break;
      case 't':
        result += '\t';
        break;
      case 'r':
        result += '\r';
        break;
      case '\\':
        result += '\\';
        break;
      default:
        result += '\\';
        result += next;
    }
  }
  return result;
}

// Splits an Exec value into its arguments, with its double-quote rules and
// "%%" as a literal percent sign (a program named "50%" is written "50%%").
std::vector<std::string> execArguments(std::string_view exec) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
      current += c;
      inArgument = true;
      ++i;
    } else if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size()) {
        current += exec[++i];
      } else {
        current += c;
      }
    } else if (c == '"') {
      quoted = true;
      inArgument = true;
    } else if (c == ' ' || c == '\t') {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

std::string baseName(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string execProgramOf(std::string_view exec) {
  const auto arguments = execArguments(exec);
  std::size_t index = 0;
  if (index < arguments.size() && baseName(arguments[index]) == "env") {
    ++index;
    while (index < arguments.size() && arguments[index].find('=') != std::string::npos) ++index;
  }
  return index < arguments.size() ? baseName(arguments[index]) : std::string();
}

}  // namespace

const std::string& DesktopEntry::nameFor(std::string_view locale) const {
  // lang_COUNTRY.ENCODING@MODIFIER: the encoding plays no part.
  std::string_view modifier;
  if (const auto at = locale.find('@'); at != std::string_view::npos) {
    modifier = locale.substr(at);
    locale = locale.substr(0, at);
  }
  locale = locale.substr(0, locale.find('.'));
  const auto underscore = locale.find('_');
  const std::string_view language = locale.substr(0, underscore);
  if (language.empty() || language == "C" || language == "POSIX") return name;
  std::vector<std::string> candidates;
  if (underscore != std::string_view::npos) {
    if (!modifier.empty()) candidates.push_back(std::string(locale) + std::string(modifier));
    candidates.emplace_back(locale);
  }
  if (!modifier.empty()) candidates.push_back(std::string(language) + std::string(modifier));
  candidates.emplace_back(language);
  for (const auto& candidate : candidates) {
    if (auto found = localizedNames.find(candidate); found != localizedNames.end()) {
      return found->second;
    }
  }
  return name;
}

std::optional<DesktopEntry> parseDesktopEntry(std::string_view text) {
  DesktopEntry entry;
  bool inEntryGroup = false;
  bool seenGroup = false;
  bool hasName = false;
  std::size_t position = 0;
  while (position < text.size()) {
    auto end = text.find('\n', position);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trim(text.substr(position, end - position));
    position = end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return std::nullopt;
      const std::string_view group = line.substr(1, line.size() - 2);
      if (!seenGroup && group != "Desktop Entry") return std::nullopt;
      if (seenGroup && group == "Desktop Entry") return std::nullopt;  // twice
      inEntryGroup = !seenGroup;
      seenGroup = true;
      continue;
    }
    if (!seenGroup) return std::nullopt;
    if (!inEntryGroup) continue;  // other groups (actions) are not needed
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const auto key = parseKey(trim(line.substr(0, equals)));
    if (!key) return std::nullopt;
    const std::string value = unescape(trim(line.substr(equals + 1)));
    if (!key->locale.empty()) {
      if (key->name == "Name") entry.localizedNames.emplace(key->locale, value);
      continue;
    }
    if (key->name == "Name") {
      entry.name = value;
      hasName = true;
    } else if (key->name == "Type") {
      entry.type = value;
    } else if (key->name == "StartupWMClass") {
      entry.startupWMClass = value;
    } else if (key->name == "Exec") {
      entry.execProgram = execProgramOf(value);
    } else if (key->name == "NoDisplay") {
      entry.noDisplay = value == "true";
    } else if (key->name == "Hidden") {
      entry.hidden = value == "true";
    } else if (key->name == "X-GNOME-Autostart-enabled") {
      entry.autostartDisabled = value == "false";
    }
  }
  if (!seenGroup) return std::nullopt;
  // A hidden entry only deletes an application of the same ID, so it needs
  // no Name.
  if (!entry.hidden && (!hasName || entry.name.empty())) return std::nullopt;
  return entry;
}

std::optional<DesktopEntry> readDesktopEntry(const std::string& path) {
  // Not a pipe or a device, whose reading could block or never end.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text;
  char chunk[8192];
  while (true) {
    file.read(chunk, sizeof chunk);
    text.append(chunk, static_cast<std::size_t>(file.gcount()));
    if (text.size() > maximumFileSize) return std::nullopt;
    if (!file) break;
  }
  if (file.bad()) return std::nullopt;
  return parseDesktopEntry(text);
}

}  // namespace noeda
