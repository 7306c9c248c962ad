#include "app/command_line.h"

#include "model/app_version.h"

namespace noeda {

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--version") return {CommandLine::Action::printVersion, {}};
    if (argument == "--help") return {CommandLine::Action::printHelp, {}};
    if (argument == "--screenshot" && i + 1 < arguments.size()) {
      if (result.action != CommandLine::Action::screenshot) {
        result = {CommandLine::Action::screenshot, arguments[i + 1]};
      }
      ++i;  // the folder is no option, whatever it looks like
    }
  }
  return result;
}

std::string versionLine() { return "Noeda " + std::string(AppVersion::displayString); }

std::string usageText() {
  return "Usage: noeda [--screenshot DIR | --version | --help]\n"
         "Counts the day's mental effort as tokens and shows it in the desktop's panel.\n"
         "\n"
         "  --screenshot DIR  render the dashboard with demo data into PNG files in DIR\n"
         "  --version         print the version and exit\n"
         "  --help            print this help and exit\n";
}

bool hasDesktopSession(std::optional<std::string_view> x11Display,
                       std::optional<std::string_view> waylandDisplay) {
  return (x11Display && !x11Display->empty()) || (waylandDisplay && !waylandDisplay->empty());
}

}  // namespace noeda
