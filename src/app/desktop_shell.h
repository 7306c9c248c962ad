#pragma once

#include "app/shell_parts.h"

namespace noeda {

// The shell the program runs with on the user's desktop.
ShellParts makeDesktopShell(AppDelegate& delegate);

}  // namespace noeda
