#include "app/script_modes.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/running_noeda.h"
#include "app/status_follower.h"
#include "app/status_line.h"
#include "app/status_properties.h"
#include "app/stored_day.h"
#include "platform/sqlite/read_only_defaults_store.h"
#include "runtime/atomic_file.h"
#include "runtime/calendar.h"

namespace {

using noeda::StatusFormat;
using noeda::StatusSnapshot;

void printError(const std::string& message) {
  std::fputs(("noeda: " + message + "\n").c_str(), stderr);
}

// False once the reader has gone (a closed pipe).
bool printText(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

// Each snapshot as a line, flushed at once; a line like the one before it
// is left out, since a status bar has nothing to redraw.
class StatusPrinter {
 public:
  explicit StatusPrinter(StatusFormat format) : format_(format) {}

  bool print(const StatusSnapshot& snapshot) {
    const std::string line = format_ == StatusFormat::json ? noeda::statusJsonLine(snapshot)
                                                           : noeda::statusTextLine(snapshot);
    if (line == last_) return true;
    last_ = line;
    return printText(line + "\n");
  }

 private:
  StatusFormat format_;
  std::string last_;
};

// Today from the user's stored data, never written: none, with the reason
// printed, when that data cannot be read.
class StoredData {
 public:
  StoredData() : calendar_(noeda::Calendar::fromEnvironment()) {}

  bool readable() const {
    if (defaults_.source() != noeda::ReadOnlyDefaultsStore::Source::unreadable) return true;
    printError("cannot read the stored data: " + defaults_.problem());
    return false;
  }

  noeda::StoredDay day() {
    return noeda::StoredDay(defaults_, calendar_, std::chrono::system_clock::now());
  }

 private:
  noeda::ReadOnlyDefaultsStore defaults_;
  noeda::Calendar calendar_;
};

// The status from the store, as `tracking` says the day is counted or not.
std::optional<StatusSnapshot> storedStatus(bool tracking) {
  StoredData data;
  if (!data.readable()) return std::nullopt;
  noeda::StoredDay day = data.day();
  return tracking ? noeda::statusOfTotal(day.totalWeighted(), day.saturation())
                  : noeda::stoppedStatus(day.totalWeighted(), day.saturation());
}

int printStatus(int argc, char** argv, StatusFormat format) {
  const QCoreApplication application(argc, argv);
  const QDBusConnection bus = QDBusConnection::sessionBus();
  const bool running = noeda::noedaIsRunning(bus);
  std::optional<StatusSnapshot> snapshot;
  if (running) {
    if (const auto properties = noeda::readStatusProperties(bus)) {
      snapshot = noeda::statusFromProperties(*properties);
    }
  }
  // Without a running program, or one that does not tell: the store's count.
  if (!snapshot) snapshot = storedStatus(running);
  if (!snapshot) return 1;
  return StatusPrinter(format).print(*snapshot) ? 0 : 1;
}

int followStatus(int argc, char** argv, StatusFormat format) {
  QCoreApplication application(argc, argv);
  StatusPrinter printer(format);
  bool lost = false;
  noeda::StatusFollower follower(
      QDBusConnection::sessionBus(),
      [&](const StatusSnapshot& snapshot) {
        if (printer.print(snapshot)) return;
        lost = true;
        QCoreApplication::exit(1);
      },
      [] { return storedStatus(true).value_or(noeda::statusOfTotal(0, 0.0)); });
  QObject::connect(&follower, &noeda::StatusFollower::finished, &application,
                   &QCoreApplication::quit, Qt::QueuedConnection);
  if (!follower.start()) {
    // Nothing to follow: the day as stored, once, as --status prints it.
    const auto snapshot = storedStatus(false);
    if (!snapshot) return 1;
    return printer.print(*snapshot) ? 0 : 1;
  }
  const int status = QCoreApplication::exec();
  return lost ? 1 : status;
}

int printSummary() {
  StoredData data;
  if (!data.readable()) return 1;
  return printText(data.day().markdownSummary() + "\n") ? 0 : 1;
}

int exportCSV(const std::string& file) {
  StoredData data;
  if (!data.readable()) return 1;
  const std::string csv = data.day().historyCSV();
  if (file == "-") return printText(csv + "\n") ? 0 : 1;
  if (!noeda::writeFileAtomically(file, csv)) {
    printError("cannot write " + file + ": " + std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

namespace noeda {

int runScriptMode(const CommandLine& command, int argc, char** argv) {
  using Action = CommandLine::Action;
  switch (command.action) {
    case Action::printStatus:
      return printStatus(argc, argv, command.format);
    case Action::followStatus:
      return followStatus(argc, argv, command.format);
    case Action::printSummary:
      return printSummary();
    case Action::exportCSV:
      return exportCSV(command.exportFile);
    default:
      break;
  }
  printError("not a mode for scripts");
  return 2;
}

}  // namespace noeda
