#pragma once

#include <optional>
#include <string>

namespace noeda {

// The program to run: preferredPath when it is an executable regular file,
// else the first executable `name` found in the directories of $PATH, else
// none. Only absolute $PATH entries are searched, so the current directory
// never supplies a program.
std::optional<std::string> findExecutable(const std::string& preferredPath,
                                          const std::string& name);

// The same search over an explicit $PATH value (none means unset).
std::optional<std::string> findExecutable(const std::string& preferredPath, const std::string& name,
                                          const std::optional<std::string>& searchPath);

}  // namespace noeda
