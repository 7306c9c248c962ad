// The helper the program hands --follow to at once (noeda-cli beside it):
// no GUI library is loaded here, so a status bar's all-day follower holds
// two thirds of the memory it would in the program. Started directly it
// runs the other modes for scripts too.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/script_modes.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const noeda::CommandLine command = noeda::parseCommandLine(arguments);
  if (command.action == noeda::CommandLine::Action::invalid) {
    std::fputs(("noeda: " + command.error + "\n").c_str(), stderr);
    return 2;
  }
  if (noeda::isScriptAction(command.action)) return noeda::runScriptMode(command, argc, argv);
  std::fputs("noeda: this helper runs noeda's modes for scripts only; see noeda --help\n", stderr);
  return 2;
}
