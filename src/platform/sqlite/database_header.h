#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace noeda {

// The first hundred bytes of a database file, read without SQLite, so that a
// file we must leave alone is not opened, locked or given companions.
struct DatabaseHeader {
  bool isDatabase = false;  // the "SQLite format 3" signature
  std::int64_t userVersion = 0;
};

// None when the file is shorter than a header (a new, empty file) or cannot
// be read; `error` is then errno, or 0 for a short file.
std::optional<DatabaseHeader> readDatabaseHeader(const std::filesystem::path& file, int& error);

}  // namespace noeda
