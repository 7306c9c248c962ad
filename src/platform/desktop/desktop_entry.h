#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace noeda {

// The keys of a .desktop file's [Desktop Entry] group that identify an
// application.
struct DesktopEntry {
  std::string type;
  std::string name;
  // Name[...] values by their locale tag ("de_DE", "de", "sr@latin").
  std::map<std::string, std::string, std::less<>> localizedNames;
  std::string startupWMClass;
  // The base name of the program Exec starts, past an "env VAR=value"
  // prefix; empty when there is no Exec.
  std::string execProgram;
  bool noDisplay = false;
  bool hidden = false;
  // X-GNOME-Autostart-enabled=false: the older way GNOME's start-up
  // settings switch an autostart entry off.
  bool autostartDisabled = false;

  // Name for a POSIX locale ("de_DE.UTF-8@euro"): Name[lang_COUNTRY@MODIFIER],
  // Name[lang_COUNTRY], Name[lang@MODIFIER], Name[lang], then Name.
  const std::string& nameFor(std::string_view locale) const;
};

// Parses a desktop file. The first group must be [Desktop Entry] and every
// line of it a comment, blank, or a well-formed key=value; files that break
// this, or have no Name, give none.
std::optional<DesktopEntry> parseDesktopEntry(std::string_view text);

// Reads and parses a desktop file of at most a small size; none when it is
// unreadable, too large or malformed.
std::optional<DesktopEntry> readDesktopEntry(const std::string& path);

}  // namespace noeda
