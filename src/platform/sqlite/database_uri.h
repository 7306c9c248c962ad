#pragma once

#include <filesystem>
#include <string>

namespace noeda {

// "file:" and the path with everything but unreserved characters and
// slashes percent-encoded, so no name can add URI parameters, then "?" and
// `parameters`.
std::string databaseUri(const std::filesystem::path& file, const char* parameters);

}  // namespace noeda
