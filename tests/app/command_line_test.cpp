#include "app/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace noeda {

void PrintTo(const CommandLine& command, std::ostream* out) {
  *out << "action " << static_cast<int>(command.action) << ", folder [" << command.screenshotFolder
       << "], format " << static_cast<int>(command.format) << ", file [" << command.exportFile
       << "], error [" << command.error << "]";
}

namespace {

using Action = CommandLine::Action;

CommandLine only(Action action) {
  CommandLine command;
  command.action = action;
  return command;
}

CommandLine screenshot(std::string folder) {
  CommandLine command = only(Action::screenshot);
  command.screenshotFolder = std::move(folder);
  return command;
}

CommandLine status(Action action, StatusFormat format = StatusFormat::text) {
  CommandLine command = only(action);
  command.format = format;
  return command;
}

CommandLine exportTo(std::string file) {
  CommandLine command = only(Action::exportCSV);
  command.exportFile = std::move(file);
  return command;
}

CommandLine mistake(std::string error) {
  CommandLine command = only(Action::invalid);
  command.error = std::move(error);
  return command;
}

std::string joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const auto& argument : arguments) text += "[" + argument + "] ";
  return text;
}

struct Case {
  std::vector<std::string> arguments;
  CommandLine expected;
};

void expectParsed(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(parseCommandLine(c.arguments), c.expected) << joined(c.arguments);
  }
}

TEST(CommandLineTest, ReadsTheOptionsAndIgnoresTheRest) {
  expectParsed({
      {{}, only(Action::runTray)},
      {{"--verbose", "file.txt"}, only(Action::runTray)},
      {{"--version"}, only(Action::printVersion)},
      {{"--help"}, only(Action::printHelp)},
      {{"--help", "--version"}, only(Action::printHelp)},
      {{"--screenshot", "/tmp/shots"}, screenshot("/tmp/shots")},
      {{"-x", "--screenshot", "out", "more"}, screenshot("out")},
      // As the last argument it names no folder, and the program starts.
      {{"--screenshot"}, only(Action::runTray)},
      {{"extra", "--screenshot"}, only(Action::runTray)},
      // The folder is taken as it is, whatever it looks like.
      {{"--screenshot", "--version"}, screenshot("--version")},
      {{"--screenshot", "a", "--screenshot", "b"}, screenshot("a")},
      {{"--screenshot", "a", "--version"}, only(Action::printVersion)},
  });
}

TEST(CommandLineTest, ReadsTheModesForScripts) {
  expectParsed({
      {{"--status"}, status(Action::printStatus)},
      {{"--status", "--format=json"}, status(Action::printStatus, StatusFormat::json)},
      {{"--format=json", "--status"}, status(Action::printStatus, StatusFormat::json)},
      {{"--status", "--format", "json"}, status(Action::printStatus, StatusFormat::json)},
      {{"--status", "--format=json", "--format=text"}, status(Action::printStatus)},
      {{"--follow"}, status(Action::followStatus)},
      {{"--follow", "--format=json"}, status(Action::followStatus, StatusFormat::json)},
      // Following prints the status line too, whichever comes first.
      {{"--status", "--follow"}, status(Action::followStatus)},
      {{"--follow", "--status", "--format=json"}, status(Action::followStatus, StatusFormat::json)},
      {{"--summary"}, only(Action::printSummary)},
      {{"--summary", "--summary", "--verbose"}, only(Action::printSummary)},
      {{"--export-csv", "out.csv"}, exportTo("out.csv")},
      {{"--export-csv=out.csv"}, exportTo("out.csv")},
      {{"--export-csv", "-"}, exportTo("-")},
      {{"--export-csv", "a.csv", "--export-csv", "b.csv"}, exportTo("a.csv")},
      // Unknown arguments stay ignored around them.
      {{"-v", "--status", "extra"}, status(Action::printStatus)},
      {{"--status", "--help"}, only(Action::printHelp)},
      {{"--version", "--format=yaml"}, only(Action::printVersion)},
  });
}

TEST(CommandLineTest, AMistakeInAModeForScriptsIsAnError) {
  expectParsed({
      {{"--status", "--format=yaml"},
       mistake("unknown format \"yaml\" for --format (text or json)")},
      {{"--follow", "--format", "JSON"},
       mistake("unknown format \"JSON\" for --format (text or json)")},
      {{"--status", "--format"}, mistake("--format needs a value: text or json")},
      {{"--status", "--format="}, mistake("--format needs a value: text or json")},
      {{"--format=json"}, mistake("--format=json goes with --status or --follow")},
      {{"--summary", "--format=text"}, mistake("--format=text goes with --status or --follow")},
      {{"--export-csv"}, mistake("--export-csv needs a file name")},
      {{"--export-csv", ""}, mistake("--export-csv needs a file name")},
      {{"--export-csv="}, mistake("--export-csv needs a file name")},
      {{"--status", "--summary"}, mistake("--status and --summary cannot be used together")},
      {{"--export-csv", "a.csv", "--follow"},
       mistake("--export-csv and --follow cannot be used together")},
      {{"--screenshot", "shots", "--status"},
       mistake("--screenshot and --status cannot be used together")},
      // The reading ends at the first mistake.
      {{"--format=yaml", "--help"}, mistake("unknown format \"yaml\" for --format (text or json)")},
  });
}

TEST(CommandLineTest, VersionLineAndUsage) {
  EXPECT_EQ(versionLine(), "Noeda v1.4.5 \xC2\xB7 2026-05-30");
  const std::string usage = usageText();
  for (const char* option : {"--screenshot DIR", "--status", "--follow", "--format=json",
                             "--summary", "--export-csv FILE", "--version", "--help"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

TEST(CommandLineTest, ADesktopSessionIsANonEmptyX11OrWaylandDisplay) {
  EXPECT_TRUE(hasDesktopSession(":0", std::nullopt));
  EXPECT_TRUE(hasDesktopSession(std::nullopt, "wayland-0"));
  EXPECT_TRUE(hasDesktopSession("", "wayland-0"));
  EXPECT_FALSE(hasDesktopSession(std::nullopt, std::nullopt));
  EXPECT_FALSE(hasDesktopSession("", ""));
}

}  // namespace
}  // namespace noeda
