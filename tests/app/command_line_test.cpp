#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace noeda {
namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, ReadsTheOptionsAndIgnoresTheRest) {
  struct Case {
    std::vector<std::string> arguments;
    CommandLine expected;
  };
  const Case cases[] = {
      {{}, {Action::runTray, {}}},
      {{"--verbose", "file.txt"}, {Action::runTray, {}}},
      {{"--version"}, {Action::printVersion, {}}},
      {{"--help"}, {Action::printHelp, {}}},
      {{"--help", "--version"}, {Action::printHelp, {}}},
      {{"--screenshot", "/tmp/shots"}, {Action::screenshot, "/tmp/shots"}},
      {{"-x", "--screenshot", "out", "more"}, {Action::screenshot, "out"}},
      // As the last argument it names no folder, and the program starts.
      {{"--screenshot"}, {Action::runTray, {}}},
      {{"extra", "--screenshot"}, {Action::runTray, {}}},
      // The folder is taken as it is, whatever it looks like.
      {{"--screenshot", "--version"}, {Action::screenshot, "--version"}},
      {{"--screenshot", "a", "--screenshot", "b"}, {Action::screenshot, "a"}},
      {{"--screenshot", "a", "--version"}, {Action::printVersion, {}}},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& argument : c.arguments) joined += argument + " ";
    EXPECT_EQ(parseCommandLine(c.arguments), c.expected) << joined;
  }
}

TEST(CommandLineTest, VersionLineAndUsage) {
  EXPECT_EQ(versionLine(), "Noeda v1.4.5 \xC2\xB7 2026-05-30");
  const std::string usage = usageText();
  for (const char* option : {"--screenshot DIR", "--version", "--help"}) {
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
