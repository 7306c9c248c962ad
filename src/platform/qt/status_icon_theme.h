#pragma once

#include <QString>

namespace noeda {

// The name of the monochrome panel icon, which hosts look up in an icon
// theme and draw in the panel's own foreground colour.
inline constexpr const char* statusIconName = "com.noeda.Noeda-symbolic";

// The folder holding an icon theme with that icon, for a program run from
// its build tree; empty once the icon is installed in the system's themes.
QString statusIconThemeFolder();

}  // namespace noeda
