#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace noeda::test {

// A folder bind-mounted read-only over itself, for tests that must see a
// read-only file system even as root, whom permission bits do not stop.
// Unmounted when destroyed. Mounting needs privileges a test run may not
// have, so fixtures skip or take another way when `mount` gives none.
class ReadOnlyMount {
 public:
  // None, and the reason in `whyNot`, when the mount is not allowed here.
  static std::unique_ptr<ReadOnlyMount> mount(const std::filesystem::path& folder,
                                              std::string* whyNot);
  ~ReadOnlyMount();
  ReadOnlyMount(const ReadOnlyMount&) = delete;
  ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

 private:
  explicit ReadOnlyMount(std::filesystem::path folder) : folder_(std::move(folder)) {}

  std::filesystem::path folder_;
};

}  // namespace noeda::test
