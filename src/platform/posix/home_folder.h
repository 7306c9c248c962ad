#pragma once

#include <optional>
#include <string>

namespace noeda {

// The user's home folder: $HOME when it is absolute, else the password
// database's entry for this user; none when neither is known.
std::optional<std::string> homeFolder();

}  // namespace noeda
