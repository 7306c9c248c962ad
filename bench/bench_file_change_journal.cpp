// The inotify change journal over a synthetic home of 200,000 files in
// 20,000 folders, all last written two hours ago: its setup, one 45-second
// question after 20 saves (target under 1 ms), the same question put to
// find(1), the time from a save to its answer, and the heap the journal
// holds for the tree (target under 5 MB).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/inotify/inotify_change_journal.h"

extern char** environ;

namespace noeda {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr int kProjects = 20;
constexpr int kModulesPerProject = 10;
constexpr int kFoldersPerModule = 100;
constexpr int kFilesPerFolder = 10;
constexpr int kSavesPerQuery = 20;
constexpr Seconds kScan{45};
constexpr Seconds kStart{600};

double heapMegabytes() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double secondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

void writeFile(const std::string& path, const timespec* times = nullptr) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, "x", 1);
  if (times != nullptr) ::futimens(fd, times);
  ::close(fd);
}

void makeOld(const std::string& path) {
  timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 2 * 3600;
  times[1] = times[0];
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// The synthetic home, built once per process and removed at exit, with the
// journal every query benchmark shares.
struct SyntheticHome {
  SyntheticHome() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/noeda-bench-journal-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    base = pattern;
    root = base + "/home";
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 2 * 3600;
    times[1] = times[0];
    for (int p = 0; p < kProjects; ++p) {
      for (int m = 0; m < kModulesPerProject; ++m) {
        for (int f = 0; f < kFoldersPerModule; ++f) {
          const std::string folder = root + "/project-" + std::to_string(p) + "/module-" +
                                     std::to_string(m) + "/folder-" + std::to_string(f);
          fs::create_directories(folder);
          for (int i = 0; i < kFilesPerFolder; ++i) {
            const std::string file = folder + "/file-" + std::to_string(i) + ".txt";
            writeFile(file, times);
            ++files;
          }
          if (saved.size() < kSavesPerQuery) saved.push_back(folder + "/file-0.txt");
        }
      }
    }
    folders = kProjects * (1 + kModulesPerProject * (1 + kFoldersPerModule));
  }
  ~SyntheticHome() {
    journal.reset();
    if (!base.empty()) fs::remove_all(base);
  }

  InotifyChangeJournal& sharedJournal() {
    if (!journal) {
      journal = std::make_unique<InotifyChangeJournal>(InotifyChangeJournal::Options{
          .root = root, .skippedFolderNames = {"node_modules", ".git"}});
      journal->changedFiles(kStart);
    }
    return *journal;
  }

  void saveAll() const {
    for (const std::string& path : saved) writeFile(path);
  }

  std::string base;
  std::string root;
  std::vector<std::string> saved;
  int files = 0;
  int folders = 0;
  std::unique_ptr<InotifyChangeJournal> journal;
  // Mean seconds per query, for the comparison with find.
  double querySeconds = 0;
};

SyntheticHome& home() {
  static SyntheticHome instance;
  return instance;
}

bool containsAll(const std::vector<std::string>& answer, const std::vector<std::string>& wanted) {
  const std::unordered_set<std::string> found(answer.begin(), answer.end());
  for (const std::string& path : wanted) {
    if (!found.contains(path)) return false;
  }
  return true;
}

// The lines find prints, or -1 when it could not run.
long countFindLines(const std::string& root, const std::string& newerThan) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  std::vector<std::string> arguments = {"find", root, "-newermt", newerThan, "-type", "f"};
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, "find", &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  long lines = 0;
  char buffer[65536];
  ssize_t length;
  while ((length = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < length; ++i) lines += buffer[i] == '\n';
  }
  ::close(pipeFds[0]);
  if (spawned != 0) return -1;
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? lines : -1;
}

void BM_JournalSetup(benchmark::State& state) {
  SyntheticHome& synthetic = home();
  if (synthetic.root.empty()) {
    state.SkipWithError("cannot make the synthetic home");
    return;
  }
  double heap = 0;
  std::size_t watched = 0;
  for (auto _ : state) {
    const double before = heapMegabytes();
    InotifyChangeJournal journal(
        {.root = synthetic.root, .skippedFolderNames = {"node_modules", ".git"}});
    benchmark::DoNotOptimize(journal.changedFiles(kStart));
    heap = heapMegabytes() - before;
    watched = journal.watchedFolderCount();
  }
  state.counters["heap_MB"] = heap;
  state.counters["watched"] = static_cast<double>(watched);
  state.counters["files"] = synthetic.files;
  state.counters["cores"] = std::thread::hardware_concurrency();
  if (watched != static_cast<std::size_t>(synthetic.folders) + 1) {
    state.SkipWithError("not every folder got a watch (fs.inotify.max_user_watches too low?)");
  }
}
BENCHMARK(BM_JournalSetup)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Query(benchmark::State& state) {
  SyntheticHome& synthetic = home();
  InotifyChangeJournal& journal = synthetic.sharedJournal();
  double total = 0;
  for (auto _ : state) {
    synthetic.saveAll();
    const auto start = SteadyClock::now();
    const std::vector<std::string> answer = journal.changedFiles(kScan);
    const double seconds = secondsSince(start);
    state.SetIterationTime(seconds);
    total += seconds;
    if (!containsAll(answer, synthetic.saved)) {
      state.SkipWithError("a saved file is missing from the answer");
      return;
    }
  }
  synthetic.querySeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Query)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_FindNewermt(benchmark::State& state) {
  SyntheticHome& synthetic = home();
  double total = 0;
  for (auto _ : state) {
    synthetic.saveAll();
    const auto since = std::chrono::system_clock::now() - std::chrono::seconds{45};
    const std::string newerThan =
        "@" +
        std::to_string(
            std::chrono::duration_cast<std::chrono::seconds>(since.time_since_epoch()).count());
    const auto start = SteadyClock::now();
    const long lines = countFindLines(synthetic.root, newerThan);
    const double seconds = secondsSince(start);
    state.SetIterationTime(seconds);
    total += seconds;
    if (lines < kSavesPerQuery) {
      state.SkipWithError("find did not run or missed the saved files");
      return;
    }
  }
  const double findSeconds = total / static_cast<double>(state.iterations());
  if (synthetic.querySeconds > 0) {
    state.counters["times_the_journal"] = findSeconds / synthetic.querySeconds;
  }
}
BENCHMARK(BM_FindNewermt)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_SaveToJournal(benchmark::State& state) {
  SyntheticHome& synthetic = home();
  InotifyChangeJournal& journal = synthetic.sharedJournal();
  const std::string path = synthetic.root + "/project-7/module-3/folder-42/file-5.txt";
  int calls = 0;
  for (auto _ : state) {
    // Not an answer any more before the save.
    makeOld(path);
    journal.changedFiles(kScan);
    const auto start = SteadyClock::now();
    writeFile(path);
    bool found = false;
    while (!found && secondsSince(start) < 5) {
      ++calls;
      found = containsAll(journal.changedFiles(kScan), {path});
    }
    state.SetIterationTime(secondsSince(start));
    if (!found) {
      state.SkipWithError("the save never showed up");
      return;
    }
  }
  state.counters["calls_per_save"] =
      static_cast<double>(calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SaveToJournal)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
}  // namespace noeda
