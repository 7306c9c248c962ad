#pragma once

#include <array>
#include <string_view>

namespace noeda {

// Folders whose files are generated or fetched, not written by the user.
// Exact, case-sensitive path components.
inline constexpr std::array<std::string_view, 16> skipParts{
    "node_modules", ".git", ".build", "DerivedData", "__pycache__", ".next",  "dist",   "build",
    ".gradle",      "Pods", ".idea",  "coverage",    "vendor",      ".cache", "target", "Carthage"};

bool isSkippedFolderName(std::string_view name);

enum class SavedFileKind { none, source, docs };

// What a saved file counts as, from its extension (lower-cased). Components
// of `path` at or above `root` are not looked at, so a home folder called
// "build" still counts.
SavedFileKind savedFileKind(std::string_view path, std::string_view root);

}  // namespace noeda
