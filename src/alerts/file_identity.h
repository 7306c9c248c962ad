#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace noeda {

// What tells one version of a file from the next: a file renamed over it has
// another inode, one rewritten in place another size or time.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;

  bool operator==(const FileIdentity&) const = default;
};

class FileIdentityReader {
 public:
  virtual ~FileIdentityReader() = default;
  // None when nothing is at `path` or it cannot be read.
  virtual std::optional<FileIdentity> identify(const std::string& path) = 0;
};

}  // namespace noeda
