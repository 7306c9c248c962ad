#pragma once

#include <optional>
#include <string>

#include "alerts/file_identity.h"

namespace noeda {

// A file's identity from stat(2), following symbolic links.
class PosixFileIdentityReader final : public FileIdentityReader {
 public:
  std::optional<FileIdentity> identify(const std::string& path) override;
};

// The running executable as the kernel names it now. Read it at start: once
// the file is replaced, the name leads to a deleted file.
std::optional<std::string> runningExecutablePath();

}  // namespace noeda
