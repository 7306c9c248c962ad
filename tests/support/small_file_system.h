#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "support/temporary_folder.h"

namespace noeda::test {

// A fresh tmpfs of a given size mounted on a test's temporary folder, for tests
// that must see a file system run out of room without filling the real disk.
// Unmounted and removed when destroyed. Mounting needs privileges a test run
// may not have, so fixtures skip when `mount` gives none, or take another way.
class SmallFileSystem {
 public:
  // None, and the reason in `whyNot`, when the mount is not allowed here.
  static std::unique_ptr<SmallFileSystem> mount(std::uint64_t sizeBytes, std::string* whyNot);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  const std::filesystem::path& folder() const { return mountPoint_.path(); }
  // What an unprivileged user may still write there.
  std::uint64_t freeBytes() const;
  // Takes every free byte with a file of its own, so the next write that
  // needs room fails with ENOSPC; release() gives the room back.
  void fill();
  void release();

 private:
  SmallFileSystem() = default;

  TemporaryFolder mountPoint_{"tmpfs"};
  bool mounted_ = false;
};

}  // namespace noeda::test
