#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace noeda {

// What the user asked for on the command line.
struct CommandLine {
  enum class Action { runTray, printVersion, printHelp, screenshot };
  Action action = Action::runTray;
  std::string screenshotFolder;  // for Action::screenshot
  friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// `arguments` without the program's name. "--version" and "--help" end the
// reading; "--screenshot" takes the argument after it as the folder and is
// ignored as the last argument; anything else is ignored.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// "Noeda v1.4.5 · 2026-05-30".
std::string versionLine();
std::string usageText();

// Whether an X11 or Wayland display is named; an empty name names none.
bool hasDesktopSession(std::optional<std::string_view> x11Display,
                       std::optional<std::string_view> waylandDisplay);

}  // namespace noeda
