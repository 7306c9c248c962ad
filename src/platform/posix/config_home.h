#pragma once

#include <optional>
#include <string>

namespace noeda {

// The user's configuration folder: $XDG_CONFIG_HOME when it is absolute
// (relative values are to be ignored), else ~/.config; none when no home
// folder is known either.
std::optional<std::string> configHome();

}  // namespace noeda
