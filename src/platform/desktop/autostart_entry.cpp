#include "platform/desktop/autostart_entry.h"

namespace noeda {
namespace {

constexpr std::string_view reservedInExec = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view escapedInQuotes = "\"`$\\";

// The escapes every string value takes; a path never starts with a blank,
// so \s is not needed.
std::string stringValue(std::string_view text) {
  std::string value;
  value.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      default:
        value += c;
    }
  }
  return value;
}

}  // namespace

std::string execArgumentValue(std::string_view argument) {
  const bool quoted = argument.find_first_of(reservedInExec) != std::string_view::npos;
  std::string exec;
  if (quoted) exec += '"';
  for (char c : argument) {
    if (quoted && escapedInQuotes.find(c) != std::string_view::npos) exec += '\\';
    exec += c;
    if (c == '%') exec += '%';
  }
  if (quoted) exec += '"';
  return stringValue(exec);
}

std::string autostartEntryText(std::string_view program, bool switchedOff) {
  std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Noeda\n";
  text += "Exec=" + execArgumentValue(program) + "\n";
  text += "TryExec=" + stringValue(program) + "\n";
  text += "X-GNOME-Autostart-enabled=true\n";
  if (switchedOff) text += "Hidden=true\n";
  return text;
}

}  // namespace noeda
