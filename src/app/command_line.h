#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace noeda {

// How the status line is printed: the panel's text alone, or one JSON
// object as a status bar's custom module reads it.
enum class StatusFormat { text, json };

// What the user asked for on the command line.
struct CommandLine {
  enum class Action {
    runTray,
    printVersion,
    printHelp,
    screenshot,
    printStatus,
    followStatus,
    printSummary,
    exportCSV,
    invalid,
  };
  Action action = Action::runTray;
  std::string screenshotFolder;  // for Action::screenshot
  StatusFormat format = StatusFormat::text;
  std::string exportFile;  // for Action::exportCSV; "-" is standard output
  std::string error;       // for Action::invalid: one line, without the program's name
  friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// `arguments` without the program's name, read from the left. "--version"
// and "--help" end the reading, and so does the first mistake in one of the
// options below; "--screenshot" takes the argument after it as the folder
// and is ignored as the last argument; anything else is ignored.
//
// The modes for scripts: "--status", "--follow" (the status line again on
// every change; with "--status" too it still follows), "--summary" and
// "--export-csv FILE"; "--format=text|json" goes with the first two only.
// Two different modes, a format that is neither, or an export without a
// file are mistakes. Values may follow as "--format=json" or "--format json".
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// Whether the action is one of the modes for scripts, which run in the
// helper program without a display.
bool isScriptAction(CommandLine::Action action);

// "Noeda v1.4.5 · 2026-05-30".
std::string versionLine();
std::string usageText();

// Whether an X11 or Wayland display is named; an empty name names none.
bool hasDesktopSession(std::optional<std::string_view> x11Display,
                       std::optional<std::string_view> waylandDisplay);

}  // namespace noeda
