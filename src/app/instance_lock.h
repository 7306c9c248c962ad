#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace noeda {

// Keeps a second copy of the program from running trackers on the same
// data: an exclusive flock on "noeda.lock", held for the life of the
// process and released by the kernel however it ends, so it needs no
// session bus and no clean-up.
class InstanceLock {
 public:
  enum class Outcome {
    acquired,       // this process is the one
    heldByAnother,  // another process of this user holds it
    unavailable,    // no folder would take a lock file
  };
  static constexpr const char* fileName = "noeda.lock";

  // Tries the folders in turn and stops at the first that takes a lock file
  // of ours; a lock another process holds ends the search. The first folder
  // is made (0700) when it is missing; the others must exist.
  static InstanceLock acquire(const std::vector<std::filesystem::path>& folders);
  // The user's data folder ($XDG_DATA_HOME/noeda), then $XDG_RUNTIME_DIR.
  static std::vector<std::filesystem::path> userFolders();

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&&) = delete;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  Outcome outcome() const { return outcome_; }
  // The lock file taken or found held.
  const std::optional<std::filesystem::path>& file() const { return file_; }

 private:
  InstanceLock(Outcome outcome, int fd, std::optional<std::filesystem::path> file);

  Outcome outcome_;
  int fd_;
  std::optional<std::filesystem::path> file_;
};

}  // namespace noeda
