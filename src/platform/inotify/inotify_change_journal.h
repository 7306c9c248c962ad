#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "runtime/time.h"
#include "tracking/file_change_query.h"

namespace noeda {

// A change journal of one folder tree on inotify. It keeps one watch per
// folder and the files changed within the retention period, never a list of
// every file, and answers in time proportional to the changes.
//
// Nothing happens until the first changedFiles() call, which walks the tree,
// watches every folder not named in `skippedFolderNames` and remembers the
// files modified within the retention period. Later calls read the kernel's
// pending events (there is no thread of its own), watch new folders as they
// appear, release the watches of folders removed or moved away, and report
// files by their modification time: writing in place, renaming a temporary
// file over the old one and creating a new file all show up.
//
// A file counts as changed when its modification time lies within the asked
// period (or in the future). Links are never followed below the root; the
// root itself may be one.
//
// Folders beyond the watch budget or the system's inotify limits are walked
// at query time instead, within `walkBudget` directory entries per call, and
// get a watch as soon as one is free. A lost event queue is recovered by
// walking the tree again.
//
// Not thread-safe: call from one thread (or serial queue) at a time.
class InotifyChangeJournal final : public FileChangeQuery {
 public:
  struct Options {
    std::string root;  // absolute
    std::vector<std::string> skippedFolderNames;
    // How far back changes are remembered.
    Seconds retention{600};
    // Watches this journal may hold; zero means half the user's
    // fs.inotify.max_user_watches, leaving the rest to other programs.
    std::size_t watchBudget = 0;
    // Directory entries one call may visit in folders that are not watched.
    std::size_t walkBudget = 100'000;
  };

  explicit InotifyChangeJournal(Options options);
  ~InotifyChangeJournal() override;
  InotifyChangeJournal(const InotifyChangeJournal&) = delete;
  InotifyChangeJournal& operator=(const InotifyChangeJournal&) = delete;

  const std::string& root() const override;
  std::vector<std::string> changedFiles(Seconds within) override;

  // Folders watched now, and the folders walked at query time instead (each
  // with everything under it).
  std::size_t watchedFolderCount() const;
  std::size_t unwatchedFolderCount() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace noeda
