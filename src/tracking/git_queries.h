#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/time.h"
#include "tracking/process_runner.h"

namespace noeda {

// The version-control questions the repository monitor asks, each one run of
// git with a watchdog. A repository's own configuration is outside input, so
// git runs without a pager, prompts, file-system monitor hooks, external diff
// or text conversion programs, embedded bare repositories, or any transport
// (so a partial clone fetches nothing): no repository can make us run its
// commands. Paths travel as arguments, never through a shell.
class GitQueries {
 public:
  static constexpr Seconds watchdog{5};

  // `executable` is git's absolute path; without one every query is empty.
  GitQueries(ProcessRunner& processes, std::optional<std::string> executable);

  // Standard output of `git -C folder <arguments>`; empty when git cannot be
  // started or `folder` is not absolute, and what it wrote before the
  // watchdog stopped it.
  std::string git(const std::string& folder, const std::vector<std::string>& arguments);

  // The root of the repository holding `folder`, exactly as named on disk
  // (not necessarily UTF-8), or none.
  std::optional<std::string> gitRoot(const std::string& folder);

  // The commit checked out in `root`: a full object id, or empty when there
  // is none (no commits yet, not a repository, git failed).
  std::string currentHead(const std::string& root);

  // Lines inserted plus deleted between two commits; 0 when the diff fails.
  std::int64_t changedLines(const std::string& root, const std::string& from,
                            const std::string& to);

 private:
  ProcessResult run(const std::string& folder, const std::vector<std::string>& arguments,
                    bool outputAsWritten);

  ProcessRunner& processes_;
  const std::optional<std::string> executable_;
};

// The sum of the counts of every "<n> insertion" and "<n> deletion" in the
// output of `git diff --shortstat`; the file count is not one of them.
std::int64_t diffStatLineCount(std::string_view shortstat);

}  // namespace noeda
