#include "tracking/repository_activity_monitor.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include "model/activity_session.h"
#include "model/utf8.h"
#include "store/day_store.h"
#include "tracking/saved_file_kind.h"
#include "tracking/truncated_tokens.h"
#include "tracking/work_mode.h"

namespace noeda {

namespace {

constexpr std::size_t kMaxFoldersLookedUp = 10;
constexpr std::size_t kMaxCommitChecks = 15;
constexpr std::size_t kMaxKnownRepos = 30;
constexpr std::chrono::seconds kSaveSessionLength{30};
constexpr std::chrono::seconds kCommitSessionLength{60};
constexpr std::int64_t kMinCommitTokens = 10;

std::string parentFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The folder name of a repository root for a session name or the screen:
// the root itself is bytes, which need not be UTF-8.
std::string displayedFolderName(const std::string& path) {
  std::string_view view = path;
  while (view.size() > 1 && view.back() == '/') view.remove_suffix(1);
  const std::size_t slash = view.rfind('/');
  return withReplacementCharacters(slash == std::string_view::npos ? view : view.substr(slash + 1));
}

// Adds `value` unless present, keeping first-seen order.
void appendUnique(std::vector<std::string>& list, const std::string& value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

std::string savesName(std::string_view prefix, std::int64_t count) {
  std::string name(prefix);
  name += std::to_string(count);
  name += count == 1 ? " save" : " saves";
  return name;
}

std::int64_t saveTokens(std::int64_t count, double perFile, double multiplier) {
  return std::max<std::int64_t>(truncatedTokens(static_cast<double>(count) * perFile * multiplier),
                                1);
}

}  // namespace

RepositoryActivityMonitor::RepositoryActivityMonitor(Scheduler& scheduler, DayStore& store,
                                                     const PublishedView<WorkMode>& mode,
                                                     FileChangeQuery& files,
                                                     ProcessRunner& processes,
                                                     std::optional<std::string> gitPath)
    : scheduler_(scheduler),
      store_(store),
      mode_(mode),
      files_(files),
      git_(processes, std::move(gitPath)),
      queue_(scheduler.makeSerialQueue("com.noeda.spotlight", QueuePriority::background)) {}

RepositoryActivityMonitor::~RepositoryActivityMonitor() {
  timer_.cancel();
  queue_.reset();
}

void RepositoryActivityMonitor::start() {
  // The queue dies with the monitor, so its tasks may use `this`.
  queue_->async([this] { warmUp(); });
  timer_ = scheduler_.scheduleRepeating(scanInterval, [this] {
    const double m = noeda::multiplier(mode_.get());
    queue_->async([this, m] { scan(m); });
  });
}

void RepositoryActivityMonitor::stop() { timer_.cancel(); }

void RepositoryActivityMonitor::warmUp() {
  // Only the first ten folders are looked up, so only they are collected:
  // a burst of changes (a clone, an unpacked archive) costs one pass.
  std::vector<std::string> folders;
  for (const std::string& path : files_.changedFiles(warmUpWindow)) {
    if (folders.size() == kMaxFoldersLookedUp) break;
    appendUnique(folders, parentFolder(path));
  }
  for (const std::string& folder : folders) {
    const std::optional<std::string> root = git_.gitRoot(folder);
    if (!root) continue;
    appendUnique(knownRepos_, *root);
    headHashes_[*root] = git_.currentHead(*root);
  }
}

void RepositoryActivityMonitor::scan(double multiplier) {
  const std::vector<std::string> listed = files_.changedFiles(scanWindow);
  std::unordered_set<std::string> current;
  std::vector<std::string> newPaths;  // in the query's order, most recent first
  for (const std::string& path : listed) {
    if (current.insert(path).second && !prevScannedPaths_.contains(path)) {
      newPaths.push_back(path);
    }
  }
  prevScannedPaths_ = std::move(current);
  if (newPaths.empty()) return;

  std::int64_t sourceCount = 0;
  std::int64_t docsCount = 0;
  std::vector<std::string> touchedFolders;
  for (const std::string& path : newPaths) {
    const SavedFileKind kind = savedFileKind(path, files_.root());
    if (kind == SavedFileKind::none) continue;
    ++(kind == SavedFileKind::source ? sourceCount : docsCount);
    // Only ten folders are looked up, so the list never grows beyond them.
    if (touchedFolders.size() < kMaxFoldersLookedUp)
      appendUnique(touchedFolders, parentFolder(path));
  }

  std::vector<std::string> repos;
  for (const std::string& folder : touchedFolders) {
    if (std::optional<std::string> root = git_.gitRoot(folder)) appendUnique(repos, *root);
  }

  const TimePoint now = scheduler_.now();
  std::vector<ActivitySession> sessions;
  if (sourceCount > 0) {
    sessions.push_back(makeActivitySession(
        "spotlight.source", savesName("\U0001F4BB Code \u2014 ", sourceCount), TokenType::reasoning,
        now - kSaveSessionLength, now, saveTokens(sourceCount, 15.0, multiplier)));
  }
  if (docsCount > 0) {
    sessions.push_back(makeActivitySession(
        "spotlight.docs", savesName("\U0001F4DD Docs \u2014 ", docsCount), TokenType::output,
        now - kSaveSessionLength, now, saveTokens(docsCount, 8.0, multiplier)));
  }
  if (!sessions.empty()) store_.addSessions(std::move(sessions));

  // This scan's repositories first, then the others by how recently they
  // were seen: the caps drop the ones longest out of use.
  std::vector<std::string> merged = repos;
  for (const std::string& known : knownRepos_) appendUnique(merged, known);
  for (std::size_t i = 0; i < merged.size() && i < kMaxCommitChecks; ++i) checkCommit(merged[i]);
  if (merged.size() > kMaxKnownRepos) merged.resize(kMaxKnownRepos);
  knownRepos_ = std::move(merged);

  if (!repos.empty()) {
    scheduler_.post(lifetime_.guard([this, project = displayedFolderName(repos.front())]() mutable {
      activeProject = std::move(project);
    }));
  }
}

void RepositoryActivityMonitor::checkCommit(const std::string& root) {
  std::string head = git_.currentHead(root);
  if (head.empty()) return;
  auto [entry, firstSighting] = headHashes_.try_emplace(root, head);
  if (firstSighting) return;
  const std::string old = std::exchange(entry->second, std::move(head));
  if (old == entry->second) return;

  const std::int64_t lines = git_.changedLines(root, old, entry->second);
  const TimePoint now = scheduler_.now();
  store_.addSession(makeActivitySession(
      "git.autodetect",
      "Git [" + displayedFolderName(root) + "]: commit +" + std::to_string(lines) + " lines",
      TokenType::output, now - kCommitSessionLength, now, std::max(lines / 5, kMinCommitTokens)));
}

}  // namespace noeda
