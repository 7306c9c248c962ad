// The program's entry: reads the command line, makes sure one copy runs per
// user, and runs the tray program on the Qt event loop.
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/command_line.h"
#include "app/desktop_shell.h"
#include "app/instance_lock.h"
#include "app/noeda_service.h"
#include "app/program_files.h"
#include "app/screenshot_run.h"
#include "app/script_modes.h"
#include "app/termination_signals.h"
#include "app/workspace_choice.h"
#include "runtime/environment.h"

namespace {

using noeda::InstanceLock;

void printLine(std::FILE* stream, const std::string& line) {
  std::fputs((line + "\n").c_str(), stream);
  std::fflush(stream);
}

// The program's normal start on the offscreen platform, so nothing shows
// even on a desktop, drawing at two pixels per point; no panel item, no
// popover, no launch at login.
int renderScreenshots(int argc, char** argv, const std::string& folder) {
  // The demo data set it loads would stand in for the running copy's days.
  const InstanceLock lock = InstanceLock::acquire(InstanceLock::userFolders());
  if (lock.outcome() == InstanceLock::Outcome::heldByAnother) {
    printLine(stderr, "noeda: Noeda is running; quit it before rendering screenshots");
    return 1;
  }
  // Read by Qt when the application object is made.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  noeda::AppDelegate delegate;
  const noeda::TerminationSignals terminationSignals([](int) { QCoreApplication::quit(); });
  QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                   [&delegate] { delegate.applicationWillTerminate(); });
  noeda::ScreenshotRun run(delegate, folder);
  run.prepare();
  delegate.applicationDidFinishLaunching();
  run.exportWhenReady();
  const int status = QApplication::exec();
  delegate.applicationWillTerminate();
  return status;
}

// A status bar's --follow runs all day: it runs in a helper without the
// GUI libraries this process has mapped, and holds a third less memory.
// The helper gets the same arguments and the name the user typed.
int handToScriptHelper(char** argv) {
  const std::string helper = noeda::programFile("noeda-cli");
  ::execv(helper.c_str(), argv);
  printLine(stderr, "noeda: cannot run " + helper + ": " + std::strerror(errno));
  return 1;
}

// The running copy keeps its trackers; this one only asks it to show itself.
int handOver(int argc, char** argv) {
  const QCoreApplication application(argc, argv);
  const bool answered = noeda::askRunningCopyToToggleDashboard();
  printLine(stdout, answered ? "Noeda is already running; its dashboard was toggled."
                             : "Noeda is already running.");
  return 0;
}

// `restartInto`: set when an update replaced the program and it should run
// again once this copy, and its single-instance lock, are gone.
int runTray(int argc, char** argv, std::optional<std::string>& restartInto) {
  if (!noeda::hasDesktopSession(noeda::environmentVariable("DISPLAY"),
                                noeda::environmentVariable("WAYLAND_DISPLAY"))) {
    printLine(stderr,
              "noeda: needs a desktop session (DISPLAY or WAYLAND_DISPLAY); "
              "noeda --screenshot DIR renders the dashboard without one");
    return 1;
  }
  const InstanceLock lock = InstanceLock::acquire(InstanceLock::userFolders());
  if (lock.outcome() == InstanceLock::Outcome::heldByAnother) return handOver(argc, argv);

  // The views draw on the software scene graph, yet Qt's Wayland platform
  // loads its EGL buffer integration at the first window only to ask
  // whether it may draw window decorations: some 50 MB kept all day. The
  // popover has none, and most compositors decorate the preferences
  // themselves; GNOME does not, and without Qt's the window would have no
  // title bar. A user's own choice of either variable stands.
  if (noeda::hasDesktopSession(std::nullopt, noeda::environmentVariable("WAYLAND_DISPLAY")) &&
      !noeda::desktopNamesGnome(noeda::environmentVariable("XDG_CURRENT_DESKTOP").value_or("")) &&
      !noeda::environmentVariable("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION") &&
      !noeda::environmentVariable("QT_WAYLAND_DISABLE_WINDOWDECORATION")) {
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
  }
  QApplication application(argc, argv);
  // Closing the preferences window never ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  // Ties its windows to the installed desktop entry, as Wayland
  // compositors and task lists look them up.
  QGuiApplication::setDesktopFileName(QStringLiteral("com.noeda.Noeda"));

  noeda::AppDelegate delegate(noeda::makeDesktopShell);
  const noeda::TerminationSignals terminationSignals([](int) { QCoreApplication::quit(); });
  QObject::connect(&application, &QGuiApplication::commitDataRequest, &delegate,
                   [&delegate](QSessionManager&) { delegate.commitCountedTime(); });
  QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                   [&delegate] { delegate.applicationWillTerminate(); });

  delegate.applicationDidFinishLaunching();
  // On the bus once the trackers exist, so the first caller reads them; gone
  // before the delegate it reads.
  const noeda::NoedaService service(delegate);
  const int status = QApplication::exec();
  delegate.applicationWillTerminate();
  restartInto = delegate.programToRestartInto();
  return status;
}

// The new program takes the same arguments and this process's ID, so
// whatever started Noeda still sees it running.
int restartInto(const std::string& program, char** argv) {
  ::execv(program.c_str(), argv);
  printLine(stderr, "noeda: cannot restart into " + program + ": " + std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file size limit a write then fails with EFBIG, which the store
  // and the file writers survive, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const noeda::CommandLine command = noeda::parseCommandLine(arguments);
  if (command.action == noeda::CommandLine::Action::followStatus) return handToScriptHelper(argv);
  // The other modes end within milliseconds: starting a second program
  // would cost more time than the memory they hold for that moment.
  if (noeda::isScriptAction(command.action)) return noeda::runScriptMode(command, argc, argv);
  switch (command.action) {
    case noeda::CommandLine::Action::invalid:
      printLine(stderr, "noeda: " + command.error);
      return 2;
    case noeda::CommandLine::Action::printVersion:
      printLine(stdout, noeda::versionLine());
      return 0;
    case noeda::CommandLine::Action::printHelp:
      std::fputs(noeda::usageText().c_str(), stdout);
      return 0;
    case noeda::CommandLine::Action::screenshot:
      return renderScreenshots(argc, argv, command.screenshotFolder);
    case noeda::CommandLine::Action::runTray:
    case noeda::CommandLine::Action::printStatus:
    case noeda::CommandLine::Action::followStatus:
    case noeda::CommandLine::Action::printSummary:
    case noeda::CommandLine::Action::exportCSV:
      break;
  }
  std::optional<std::string> updatedProgram;
  const int status = runTray(argc, argv, updatedProgram);
  if (updatedProgram) return restartInto(*updatedProgram, argv);
  return status;
}
