#pragma once

#include "app/command_line.h"

namespace noeda {

// Runs one of the modes for scripts (isScriptAction) to its end and gives
// the exit status: the status line once or on every change, the summary,
// the CSV history. No GUI library is used, and only the status modes make
// an application object, the QCoreApplication QtDBus needs.
int runScriptMode(const CommandLine& command, int argc, char** argv);

}  // namespace noeda
