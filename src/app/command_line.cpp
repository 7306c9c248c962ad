#include "app/command_line.h"

#include "model/app_version.h"

namespace noeda {
namespace {

using Action = CommandLine::Action;

CommandLine only(Action action) {
  CommandLine result;
  result.action = action;
  return result;
}

CommandLine mistake(std::string error) {
  CommandLine result = only(Action::invalid);
  result.error = std::move(error);
  return result;
}

bool isStatusAction(Action action) {
  return action == Action::printStatus || action == Action::followStatus;
}

// Reads the arguments from the left, keeping which option chose the mode so
// a clash can name both.
class Reader {
 public:
  explicit Reader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  CommandLine read() {
    for (index_ = 0; index_ < arguments_.size() && !done_; ++index_) readOne(arguments_[index_]);
    if (done_) return result_;
    if (formatOption_ && !isStatusAction(result_.action)) {
      return mistake(*formatOption_ + " goes with --status or --follow");
    }
    return result_;
  }

 private:
  void readOne(const std::string& argument) {
    if (argument == "--version") return finish(only(Action::printVersion));
    if (argument == "--help") return finish(only(Action::printHelp));
    if (argument == "--screenshot") {
      if (index_ + 1 < arguments_.size()) {
        const std::string& folder = arguments_[++index_];  // no option, whatever it looks like
        if (result_.action != Action::screenshot && choose(Action::screenshot, argument)) {
          result_.screenshotFolder = folder;
        }
      }
      return;
    }
    if (argument == "--status") {
      choose(Action::printStatus, argument);
      return;
    }
    if (argument == "--follow") {
      choose(Action::followStatus, argument);
      return;
    }
    if (argument == "--summary") {
      choose(Action::printSummary, argument);
      return;
    }
    if (const auto file = value("--export-csv", argument)) {
      if (file->empty()) return finish(mistake("--export-csv needs a file name"));
      if (result_.action != Action::exportCSV && choose(Action::exportCSV, "--export-csv")) {
        result_.exportFile = *file;
      }
      return;
    }
    if (const auto format = value("--format", argument)) {
      if (*format == "text") {
        result_.format = StatusFormat::text;
      } else if (*format == "json") {
        result_.format = StatusFormat::json;
      } else if (format->empty()) {
        return finish(mistake("--format needs a value: text or json"));
      } else {
        return finish(mistake("unknown format \"" + *format + "\" for --format (text or json)"));
      }
      formatOption_ = "--format=" + *format;
    }
  }

  // The value of "--name=value", or of "--name" and the argument after it;
  // empty when none follows. Nothing when the argument is another option.
  std::optional<std::string> value(std::string_view name, const std::string& argument) {
    if (argument == name) {
      if (index_ + 1 < arguments_.size()) return arguments_[++index_];
      return std::string();
    }
    if (argument.size() > name.size() && argument.starts_with(name) &&
        argument[name.size()] == '=') {
      return argument.substr(name.size() + 1);
    }
    return std::nullopt;
  }

  // False, and the reading ended, when another mode was chosen before.
  bool choose(Action action, std::string_view option) {
    if (result_.action == Action::runTray || result_.action == action) {
      result_.action = action;
      modeOption_ = option;
      return true;
    }
    if (isStatusAction(result_.action) && isStatusAction(action)) {
      result_.action = Action::followStatus;  // following prints the status line too
      return true;
    }
    finish(mistake(modeOption_ + " and " + std::string(option) + " cannot be used together"));
    return false;
  }

  void finish(CommandLine result) {
    result_ = std::move(result);
    done_ = true;
  }

  const std::vector<std::string>& arguments_;
  std::size_t index_ = 0;
  bool done_ = false;
  CommandLine result_;
  std::string modeOption_;
  std::optional<std::string> formatOption_;
};

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  return Reader(arguments).read();
}

bool isScriptAction(CommandLine::Action action) {
  return isStatusAction(action) || action == Action::printSummary || action == Action::exportCSV;
}

std::string versionLine() { return "Noeda " + std::string(AppVersion::displayString); }

std::string usageText() {
  return "Usage: noeda [--screenshot DIR | --version | --help]\n"
         "       noeda --status [--format=text|json]\n"
         "       noeda --follow [--format=text|json]\n"
         "       noeda --summary\n"
         "       noeda --export-csv FILE\n"
         "Counts the day's mental effort as tokens and shows it in the desktop's panel.\n"
         "\n"
         "  --screenshot DIR   render the dashboard with demo data into PNG files in DIR\n"
         "  --status           print today's count as the panel shows it, and exit\n"
         "  --follow           print it again on every change, until Noeda quits\n"
         "  --format=json      print the status as one JSON object a line (text, tooltip,\n"
         "                     class, percentage), as status bars' custom modules read it\n"
         "  --summary          print today's summary in Markdown\n"
         "  --export-csv FILE  write the day-by-day history as CSV to FILE (- for output)\n"
         "  --version          print the version and exit\n"
         "  --help             print this help and exit\n"
         "\n"
         "Without a running Noeda, --status reads today's count from the stored data\n"
         "and shows that tracking is off. See noeda(1).\n";
}

bool hasDesktopSession(std::optional<std::string_view> x11Display,
                       std::optional<std::string_view> waylandDisplay) {
  return (x11Display && !x11Display->empty()) || (waylandDisplay && !waylandDisplay->empty());
}

}  // namespace noeda
