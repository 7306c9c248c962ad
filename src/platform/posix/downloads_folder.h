#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace noeda {

// The user's Downloads folder as the desktop names it in user-dirs.dirs
// (XDG_DOWNLOAD_DIR), the file `xdg-user-dir DOWNLOAD` reads; the file is
// parsed, never sourced by a shell. Without an entry, or with one naming the
// home folder itself (which means "none"), it is home + "/Downloads".
std::string downloadsFolder(std::optional<std::string_view> userDirsFile, std::string_view home);

// The same for this user: $XDG_CONFIG_HOME/user-dirs.dirs (default
// ~/.config); none when no home folder is known.
std::optional<std::string> downloadsFolder();

}  // namespace noeda
