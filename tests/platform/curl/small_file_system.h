#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace noeda {

// A fresh tmpfs of a given size mounted on a new temporary folder, for tests
// that must see a file system run out of room without filling the real disk.
// Unmounted and removed when destroyed. Mounting needs privileges a test run
// may not have, so fixtures skip when `mount` gives none.
class SmallFileSystem {
 public:
  // None, and the reason in `whyNot`, when the mount is not allowed here.
  static std::unique_ptr<SmallFileSystem> mount(std::uint64_t sizeBytes, std::string* whyNot);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  const std::string& folder() const { return folder_; }
  // What an unprivileged user may still write there.
  std::uint64_t freeBytes() const;

 private:
  explicit SmallFileSystem(std::string folder) : folder_(std::move(folder)) {}

  std::string folder_;
};

}  // namespace noeda
