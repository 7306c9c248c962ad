#pragma once

#include <filesystem>

#include "support/temporary_folder.h"

namespace noeda::test {

// Where a test keeps its store: a folder of its own, like the real one.
inline std::filesystem::path databaseFileIn(const TemporaryFolder& folder) {
  return folder.path() / "noeda" / "defaults.sqlite3";
}

}  // namespace noeda::test
