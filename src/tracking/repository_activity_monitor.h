#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/lifetime.h"
#include "runtime/published.h"
#include "runtime/published_view.h"
#include "runtime/scheduler.h"
#include "tracking/file_change_query.h"
#include "tracking/git_queries.h"
#include "tracking/process_runner.h"
#include "tracking/work_mode.h"

namespace noeda {

class DayStore;

// Turns work saved to disk into tokens, whatever application saved it: every
// 30 s it counts the source and documentation files changed in the last
// 45 s and not seen by the previous scan, and awards a commit session when a
// repository they live in has moved to another commit. All of it runs on
// one serial queue; only activeProject lives on the main thread.
//
// The file query and the process runner must outlive the monitor.
class RepositoryActivityMonitor {
 public:
  static constexpr Seconds scanInterval{30};
  static constexpr Seconds warmUpWindow{600};
  static constexpr Seconds scanWindow{45};

  // `mode` is the context engine's, whose multiplier scales the saves.
  // `gitPath` is git's absolute path; without one no repository is found.
  // Starts nothing.
  RepositoryActivityMonitor(Scheduler& scheduler, DayStore& store,
                            const PublishedView<WorkMode>& mode, FileChangeQuery& files,
                            ProcessRunner& processes, std::optional<std::string> gitPath);
  // Waits for the queue's running task and drops the rest.
  ~RepositoryActivityMonitor();
  RepositoryActivityMonitor(const RepositoryActivityMonitor&) = delete;
  RepositoryActivityMonitor& operator=(const RepositoryActivityMonitor&) = delete;

  // Queues the warm-up, then a scan every 30 s with the mode multiplier of
  // the moment the timer fired.
  void start();
  // No more scans are queued; queued work still runs.
  void stop();

  // Published, main thread: the folder name of the repository last worked
  // in, "—" until there is one.
  PublishedBy<std::string, RepositoryActivityMonitor> activeProject{"\u2014"};

 private:
  // All on queue_.
  void warmUp();
  void scan(double multiplier);
  void checkCommit(const std::string& root);

  Scheduler& scheduler_;
  DayStore& store_;
  const PublishedView<WorkMode>& mode_;
  FileChangeQuery& files_;
  GitQueries git_;

  TaskHandle timer_;
  // Most recently seen first, so the caps keep the repositories in use.
  std::vector<std::string> knownRepos_;
  std::unordered_map<std::string, std::string> headHashes_;
  std::unordered_set<std::string> prevScannedPaths_;

  Lifetime lifetime_;
  // Last: destroyed first, so no queued task outlives the members it uses.
  std::unique_ptr<SerialQueue> queue_;
};

}  // namespace noeda
