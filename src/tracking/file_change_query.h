#pragma once

#include <string>
#include <vector>

#include "runtime/time.h"

namespace noeda {

// Lists the files under one folder (the user's home) whose content changed
// recently. Calls come from one thread at a time; the first call may take as
// long as a walk of the whole folder, so callers make it off the main thread.
class FileChangeQuery {
 public:
  virtual ~FileChangeQuery() = default;

  // The absolute folder the answers lie under, without a trailing slash.
  virtual const std::string& root() const = 0;

  // Absolute paths of the regular files under root() whose content changed
  // in the last `within` seconds, most recent change first. Empty when
  // nothing is known.
  virtual std::vector<std::string> changedFiles(Seconds within) = 0;
};

}  // namespace noeda
