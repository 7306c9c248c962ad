#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace noeda {

// Where the user's defaults live: "noeda/defaults.sqlite3" under
// $XDG_DATA_HOME, or under ~/.local/share when that variable is unset, empty
// or relative (relative values are to be ignored). nullopt when no absolute
// home folder is known either.
std::optional<std::filesystem::path> defaultsDatabasePath(
    std::optional<std::string_view> xdgDataHome, std::optional<std::string_view> home);

// The same from this process's environment, with the password database's
// home folder when HOME is unusable.
std::optional<std::filesystem::path> defaultsDatabasePath();

}  // namespace noeda
