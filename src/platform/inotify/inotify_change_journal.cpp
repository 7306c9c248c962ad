#include "platform/inotify/inotify_change_journal.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/inotify/folder_listing.h"
#include "platform/inotify/folder_tree.h"
#include "runtime/log.h"

namespace noeda {
namespace {

using Index = FolderTree::Index;

constexpr std::uint32_t kFolderEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE |
                                        IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// Enough for hundreds of events per read; the kernel never splits one.
constexpr std::size_t kEventBufferSize = 64 * 1024;
constexpr std::size_t kFallbackWatchBudget = 8192;

std::string normalisedRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

std::size_t defaultWatchBudget() {
  std::ifstream limit("/proc/sys/fs/inotify/max_user_watches");
  long long maximum = 0;
  if (limit >> maximum && maximum > 1) return static_cast<std::size_t>(maximum / 2);
  debugLog("inotify journal: max_user_watches unreadable, watching at most 8192 folders");
  return kFallbackWatchBudget;
}

FileTime wallClockNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Clamped so that no caller's value can overflow the conversion.
FileTime nanosecondsOf(Seconds duration) {
  constexpr double kCenturySeconds = 100.0 * 365 * 24 * 3600;
  const double seconds = std::isnan(duration.count()) ? 0.0 : duration.count();
  return static_cast<FileTime>(std::clamp(seconds, 0.0, kCenturySeconds) * 1e9);
}

void logFailure(std::string_view what, const std::string& path, int error) {
  if (!debugLogEnabled()) return;
  debugLog(std::string("inotify journal: ") + std::string(what) + " " + path + ": " +
           std::strerror(error));
}

enum class WatchOutcome { watched, refused, failed };

// A changed name in a watched folder, looked at once the events are read.
struct DirtyName {
  Index folder;
  std::uint32_t generation;
  std::string name;
  auto operator<=>(const DirtyName&) const = default;
};

struct PendingMove {
  std::uint32_t cookie;
  Index folder;
  std::uint32_t generation;
};

}  // namespace

struct InotifyChangeJournal::State {
  explicit State(Options given) : options(std::move(given)) {
    options.root = normalisedRoot(std::move(options.root));
  }
  ~State() { closeInstance(); }

  Options options;
  std::size_t watchBudget = 0;
  bool isSetUp = false;
  int fd = -1;
  FolderTree tree;
  Index rootFolder = FolderTree::kNoFolder;
  // Folders refused a watch: walked at query time instead, with all below.
  std::vector<Index> unwatchedRoots;
  // Files changed within the retention period, by folder and name.
  std::map<std::pair<Index, std::string>, FileTime> changes;

  std::vector<std::string> changedFiles(Seconds within);

 private:
  // What the events of one drain leave to do after the last one is read.
  struct Drain {
    std::vector<DirtyName> dirty;
    std::vector<PendingMove> moves;
    bool startOver = false;
  };

  void setUp();
  void tearDown();
  void closeInstance();
  void openInstance();

  bool isSkipped(std::string_view name) const;
  WatchOutcome addWatch(Index folder, const std::string& path);
  void watchSubtree(Index top);
  void release(Index top, bool topWatchIsGone);
  void dropChanges(Index folder);

  void drainEvents();
  void handle(const inotify_event& event, Drain& drain);
  void resolve(std::vector<DirtyName>& dirty);

  void retryUnwatchedRoots();
  void walkUnwatchedRoots(FileTime since, std::vector<std::pair<FileTime, std::string>>& found);
  void pruneChanges(FileTime now);
};

InotifyChangeJournal::InotifyChangeJournal(Options options)
    : state_(std::make_unique<State>(std::move(options))) {}

InotifyChangeJournal::~InotifyChangeJournal() = default;

const std::string& InotifyChangeJournal::root() const { return state_->options.root; }

std::vector<std::string> InotifyChangeJournal::changedFiles(Seconds within) {
  return state_->changedFiles(within);
}

std::size_t InotifyChangeJournal::watchedFolderCount() const { return state_->tree.watchCount(); }

std::size_t InotifyChangeJournal::unwatchedFolderCount() const {
  return state_->unwatchedRoots.size();
}

std::vector<std::string> InotifyChangeJournal::State::changedFiles(Seconds within) {
  try {
    if (!isSetUp) setUp();
    if (isSetUp) drainEvents();
    if (!isSetUp) return {};
    if (fd < 0) openInstance();
    retryUnwatchedRoots();

    const FileTime now = wallClockNow();
    pruneChanges(now);
    const FileTime since = now - nanosecondsOf(within);
    std::vector<std::pair<FileTime, std::string>> found;
    for (const auto& [key, modified] : changes) {
      if (modified >= since) {
        found.emplace_back(modified, joinPath(tree.path(key.first), key.second));
      }
    }
    walkUnwatchedRoots(since, found);

    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (auto& entry : found) paths.push_back(std::move(entry.second));
    return paths;
  } catch (const std::exception& error) {
    // Out of memory, most likely; start again from the disk next time.
    debugLog(std::string("inotify journal: ") + error.what());
    tearDown();
    return {};
  } catch (...) {
    debugLog("inotify journal: unknown failure");
    tearDown();
    return {};
  }
}

void InotifyChangeJournal::State::setUp() {
  if (watchBudget == 0) {
    watchBudget = options.watchBudget > 0 ? options.watchBudget : defaultWatchBudget();
  }
  openInstance();
  rootFolder = tree.add(FolderTree::kNoFolder, options.root);
  watchSubtree(rootFolder);
  isSetUp = tree.contains(rootFolder);
  if (!isSetUp) tearDown();
}

void InotifyChangeJournal::State::tearDown() {
  closeInstance();
  tree.clear();
  unwatchedRoots.clear();
  changes.clear();
  rootFolder = FolderTree::kNoFolder;
  isSetUp = false;
}

void InotifyChangeJournal::State::openInstance() {
  fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) logFailure("inotify_init1 failed, walking instead, for", options.root, errno);
}

void InotifyChangeJournal::State::closeInstance() {
  if (fd >= 0) ::close(fd);  // releases every watch at once
  fd = -1;
}

bool InotifyChangeJournal::State::isSkipped(std::string_view name) const {
  return std::find(options.skippedFolderNames.begin(), options.skippedFolderNames.end(), name) !=
         options.skippedFolderNames.end();
}

WatchOutcome InotifyChangeJournal::State::addWatch(Index folder, const std::string& path) {
  if (fd < 0 || tree.watchCount() >= watchBudget) return WatchOutcome::refused;
  // The root may be reached through a link (a home folder can be one);
  // nothing below it is.
  const std::uint32_t mask = kFolderEvents | (folder == rootFolder ? 0 : IN_DONT_FOLLOW);
  const int watch = ::inotify_add_watch(fd, path.c_str(), mask);
  if (watch < 0) {
    const int error = errno;
    if (error == ENOSPC || error == ENOMEM) return WatchOutcome::refused;
    logFailure("cannot watch", path, error);
    return WatchOutcome::failed;
  }
  // The same folder reached twice (a bind mount, or a folder that showed up
  // both in a listing and in an event): keep the first.
  if (tree.folderOfWatch(watch) != FolderTree::kNoFolder) return WatchOutcome::failed;
  tree.setWatch(folder, watch);
  return WatchOutcome::watched;
}

// Watches `top` and the folders under it, remembering files changed within
// the retention period. Each folder is watched before it is listed, so what
// appears in it during the listing comes as an event.
void InotifyChangeJournal::State::watchSubtree(Index top) {
  const FileTime recent = wallClockNow() - nanosecondsOf(options.retention);
  std::vector<Index> pending{top};
  while (!pending.empty()) {
    const Index folder = pending.back();
    pending.pop_back();
    const std::string path = tree.path(folder);
    switch (addWatch(folder, path)) {
      case WatchOutcome::refused:
        unwatchedRoots.push_back(folder);
        continue;
      case WatchOutcome::failed:
        tree.remove({folder});
        continue;
      case WatchOutcome::watched:
        break;
    }
    const int error = listFolder(path, folder == rootFolder, [&](const FolderEntry& entry) {
      if (entry.kind == FolderEntry::Kind::folder && !isSkipped(entry.name)) {
        pending.push_back(tree.add(folder, std::string(entry.name)));
      } else if (entry.kind == FolderEntry::Kind::regularFile && entry.modified >= recent) {
        changes[{folder, std::string(entry.name)}] = entry.modified;
      }
      return true;
    });
    if (error != 0) {
      logFailure("cannot list", path, error);
      release(folder, false);
    }
  }
}

// Forgets `top` and everything under it, giving their watches back.
void InotifyChangeJournal::State::release(Index top, bool topWatchIsGone) {
  const std::vector<Index> folders = tree.subtree(top);
  for (Index folder : folders) {
    const int watch = tree.watch(folder);
    if (watch == FolderTree::kNoWatch) {
      std::erase(unwatchedRoots, folder);
    } else if (fd >= 0 && !(folder == top && topWatchIsGone)) {
      ::inotify_rm_watch(fd, watch);
    }
    dropChanges(folder);
  }
  tree.remove(folders);
}

void InotifyChangeJournal::State::dropChanges(Index folder) {
  changes.erase(changes.lower_bound({folder, std::string()}),
                changes.lower_bound({folder + 1, std::string()}));
}

void InotifyChangeJournal::State::drainEvents() {
  if (fd < 0) return;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kEventBufferSize);
  Drain drain;
  while (!drain.startOver) {
    const ssize_t length = ::read(fd, buffer.get(), kEventBufferSize);
    if (length < 0 && errno == EINTR) continue;
    if (length <= 0) {
      if (length < 0 && errno != EAGAIN) logFailure("cannot read events of", options.root, errno);
      break;
    }
    for (ssize_t offset = 0; offset < length && !drain.startOver;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.get() + offset);
      handle(*event, drain);
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  if (drain.startOver) {
    // Events were lost, or the root itself moved: only a new walk can tell
    // what the tree looks like now.
    debugLog("inotify journal: starting over with a full walk");
    tearDown();
    setUp();
    return;
  }
  // A folder that left a watched folder and did not arrive in one has left
  // the tree.
  for (const PendingMove& move : drain.moves) {
    if (tree.contains(move.folder) && tree.generation(move.folder) == move.generation) {
      release(move.folder, false);
    }
  }
  if (!tree.contains(rootFolder)) {
    tearDown();
    return;
  }
  resolve(drain.dirty);
}

void InotifyChangeJournal::State::handle(const inotify_event& event, Drain& drain) {
  if ((event.mask & IN_Q_OVERFLOW) != 0) {
    drain.startOver = true;
    return;
  }
  // Unknown watches are ones released already; their last events still come.
  const Index folder = tree.folderOfWatch(event.wd);
  if (folder == FolderTree::kNoFolder) return;
  if ((event.mask & IN_IGNORED) != 0) {
    // The folder is gone (deleted, unmounted): so is all that was under it.
    release(folder, true);
    return;
  }
  if (event.len == 0) {
    if ((event.mask & IN_MOVE_SELF) != 0 && folder == rootFolder) drain.startOver = true;
    return;
  }
  std::string name(event.name, ::strnlen(event.name, event.len));
  if ((event.mask & IN_ISDIR) == 0) {
    drain.dirty.push_back({folder, tree.generation(folder), std::move(name)});
    return;
  }
  if ((event.mask & IN_MOVED_FROM) != 0) {
    const Index moved = tree.findChild(folder, name);
    if (moved != FolderTree::kNoFolder) {
      drain.moves.push_back({event.cookie, moved, tree.generation(moved)});
    }
    return;
  }
  if ((event.mask & IN_MOVED_TO) != 0) {
    const auto pair = std::find_if(drain.moves.begin(), drain.moves.end(),
                                   [&](const PendingMove& m) { return m.cookie == event.cookie; });
    if (pair != drain.moves.end()) {
      const PendingMove move = *pair;
      drain.moves.erase(pair);
      if (!tree.contains(move.folder) || tree.generation(move.folder) != move.generation) return;
      if (isSkipped(name)) {
        release(move.folder, false);
      } else {
        // Its watch follows the folder, so a new name is all it takes.
        tree.move(move.folder, folder, std::move(name));
      }
      return;
    }
  }
  if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
    // A new folder, or one from outside the tree: files may be in it before
    // its watch is, so the walk looks at their times.
    if (!isSkipped(name)) watchSubtree(tree.add(folder, std::move(name)));
    return;
  }
  if ((event.mask & IN_DELETE) != 0) {
    // A watched folder reports its own end; one walked instead does not.
    const auto unwatched = std::find_if(unwatchedRoots.begin(), unwatchedRoots.end(), [&](Index i) {
      return tree.parent(i) == folder && tree.name(i) == name;
    });
    if (unwatched != unwatchedRoots.end()) release(*unwatched, false);
  }
}

// One look at each changed name: a regular file gets its time recorded,
// anything else (gone, a link, a folder) is forgotten. Whatever order the
// writes, renames and deletions came in, the disk has the last word.
void InotifyChangeJournal::State::resolve(std::vector<DirtyName>& dirty) {
  std::sort(dirty.begin(), dirty.end());
  dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
  Index pathFolder = FolderTree::kNoFolder;
  std::string folderPath;
  for (DirtyName& entry : dirty) {
    if (!tree.contains(entry.folder) || tree.generation(entry.folder) != entry.generation) continue;
    if (entry.folder != pathFolder) {
      pathFolder = entry.folder;
      folderPath = tree.path(entry.folder);
    }
    const std::optional<FileTime> modified = regularFileTime(joinPath(folderPath, entry.name));
    if (modified) {
      changes[{entry.folder, std::move(entry.name)}] = *modified;
    } else {
      changes.erase({entry.folder, entry.name});
    }
  }
}

// Watches freed since (by this program or others) are used again, in order,
// until the first refusal.
void InotifyChangeJournal::State::retryUnwatchedRoots() {
  if (unwatchedRoots.empty() || fd < 0 || tree.watchCount() >= watchBudget) return;
  std::vector<Index> waiting = std::exchange(unwatchedRoots, {});
  std::size_t next = 0;
  while (next < waiting.size()) {
    const Index folder = waiting[next++];
    watchSubtree(folder);
    if (tree.contains(folder) && tree.watch(folder) == FolderTree::kNoWatch) break;
  }
  unwatchedRoots.insert(unwatchedRoots.end(), waiting.begin() + static_cast<std::ptrdiff_t>(next),
                        waiting.end());
}

// The folders without a watch are searched by time, within the walk budget.
// When the budget runs out, the next call begins with the folder it ran out
// in, so every folder is looked at in turn however many there are.
void InotifyChangeJournal::State::walkUnwatchedRoots(
    FileTime since, std::vector<std::pair<FileTime, std::string>>& found) {
  std::size_t budget = options.walkBudget;
  std::vector<Index> vanished;
  std::vector<std::string> pending;
  std::size_t finished = 0;  // roots walked to the end
  for (Index top : unwatchedRoots) {
    if (budget == 0) break;
    pending.assign(1, tree.path(top));
    bool isTop = true;
    while (!pending.empty() && budget > 0) {
      const std::string path = std::move(pending.back());
      pending.pop_back();
      const int error = listFolder(path, isTop && top == rootFolder, [&](const FolderEntry& entry) {
        if (budget == 0) return false;
        --budget;
        if (entry.kind == FolderEntry::Kind::folder && !isSkipped(entry.name)) {
          pending.push_back(joinPath(path, entry.name));
        } else if (entry.kind == FolderEntry::Kind::regularFile && entry.modified >= since) {
          found.emplace_back(entry.modified, joinPath(path, entry.name));
        }
        return true;
      });
      if (error == ENOENT && isTop) vanished.push_back(top);
      isTop = false;
    }
    if (pending.empty()) ++finished;
  }
  if (finished < unwatchedRoots.size()) {
    std::rotate(unwatchedRoots.begin(),
                unwatchedRoots.begin() + static_cast<std::ptrdiff_t>(finished),
                unwatchedRoots.end());
  }
  for (Index folder : vanished) {
    if (folder == rootFolder) {
      tearDown();
      return;
    }
    release(folder, false);
  }
}

void InotifyChangeJournal::State::pruneChanges(FileTime now) {
  const FileTime oldest = now - nanosecondsOf(options.retention);
  std::erase_if(changes, [&](const auto& change) { return change.second < oldest; });
}

}  // namespace noeda
