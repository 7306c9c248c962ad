#pragma once

#include <string>
#include <string_view>

namespace noeda {

// One argument of an Exec value as the file holds it: double-quoted when it
// has a character the desktop-entry rules reserve, "%" doubled so it is no
// field code, and the string escapes applied on top.
std::string execArgumentValue(std::string_view argument);

// The autostart entry that starts `program` (an absolute path) at login.
// TryExec names the program too, so a removed package leaves an entry the
// session skips rather than one that fails. `switchedOff` writes Hidden=true,
// the "off" both our settings row and the desktops' own start-up settings
// write, kept as a file so a later start sees the user's choice.
std::string autostartEntryText(std::string_view program, bool switchedOff);

}  // namespace noeda
