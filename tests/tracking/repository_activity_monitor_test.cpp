#include "tracking/repository_activity_monitor.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/inotify/inotify_change_journal.h"
#include "platform/posix/find_executable.h"
#include "platform/posix/posix_process_runner.h"
#include "runtime/published.h"
#include "support/temporary_folder.h"
#include "test_repositories.h"
#include "tracking/saved_file_kind.h"
#include "tracking_harness.h"

// The repository monitor on real files in a temporary home folder, watched
// by the real change journal, with real git repositories and processes.

namespace noeda {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Summary {
  std::string bundleID;
  std::string name;
  TokenType type;
  std::int64_t raw;
  friend bool operator==(const Summary&, const Summary&) = default;
  friend void PrintTo(const Summary& s, std::ostream* os) {
    *os << s.bundleID << " \"" << s.name << "\" " << rawValue(s.type) << " " << s.raw;
  }
};

Summary code(int saves, std::int64_t raw) {
  return {"spotlight.source",
          "\U0001F4BB Code \u2014 " + std::to_string(saves) + (saves == 1 ? " save" : " saves"),
          TokenType::reasoning, raw};
}
Summary docs(int saves, std::int64_t raw) {
  return {"spotlight.docs",
          "\U0001F4DD Docs \u2014 " + std::to_string(saves) + (saves == 1 ? " save" : " saves"),
          TokenType::output, raw};
}
Summary commit(const std::string& repo, int lines, std::int64_t raw) {
  return {"git.autodetect", "Git [" + repo + "]: commit +" + std::to_string(lines) + " lines",
          TokenType::output, raw};
}

InotifyChangeJournal::Options journalOptions(const std::string& root) {
  InotifyChangeJournal::Options options;
  options.root = root;
  for (std::string_view name : skipParts) options.skippedFolderNames.emplace_back(name);
  return options;
}

class RepositoryActivityMonitorTest : public ::testing::Test, protected test::TrackingHarness {
 protected:
  void SetUp() override {
    gitPath = findExecutable("/usr/bin/git", "git");
    if (!gitPath) GTEST_SKIP() << "git is not installed";
  }
  void TearDown() override { monitor.reset(); }

  void startMonitor(std::optional<std::string> git) {
    monitor = std::make_unique<RepositoryActivityMonitor>(scheduler, store, workMode, journal,
                                                          runner, std::move(git));
    monitor->start();
    scheduler.runUntilIdle();  // the warm-up
  }
  void startMonitor() { startMonitor(gitPath); }

  // One timer period: the scan and what it posted to the main queue.
  void scan() {
    scheduler.advance(RepositoryActivityMonitor::scanInterval);
    scheduler.runUntilIdle();
  }

  // The sessions added since the last call.
  std::vector<Summary> newSessions() {
    std::vector<Summary> out;
    const std::vector<ActivitySession> all = sessions();
    for (std::size_t i = reported; i < all.size(); ++i) {
      out.push_back({all[i].appBundleID, all[i].appName, all[i].tokenType, all[i].rawTokens});
    }
    reported = all.size();
    return out;
  }

  fs::path write(const std::string& relative, const std::string& content = "x\n") {
    const fs::path path = fs::path(home) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // Sets the file's modification time `seconds` into the past.
  void age(const fs::path& path, int seconds) {
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }

  void git(const fs::path& folder, const std::vector<std::string>& arguments) {
    ASSERT_EQ(test::fixtureGit(runner, *gitPath, folder, arguments).exitStatus, 0)
        << "git " << arguments.front() << " in " << folder;
  }
  fs::path makeRepository(const std::string& relative) {
    const fs::path root = fs::path(home) / relative;
    fs::create_directories(root);
    git(root, {"init", "-q"});
    return root;
  }
  void commitAll(const fs::path& root) {
    git(root, {"add", "-A"});
    git(root, {"commit", "-q", "-m", "work"});
  }

  const test::TemporaryFolder homeFolder{"home"};
  const test::TemporaryFolder toolsFolder{"tools"};
  const std::string home = homeFolder.string();
  const std::string tools = toolsFolder.string();
  std::optional<std::string> gitPath;
  InotifyChangeJournal journal{journalOptions(home)};
  PosixProcessRunner runner;
  // The context engine's mode as the monitor reads it, set by the tests.
  Published<WorkMode> workMode{WorkMode::idle};
  std::unique_ptr<RepositoryActivityMonitor> monitor;
  std::size_t reported = 0;
};

TEST_F(RepositoryActivityMonitorTest, CountsSavesOfTheLastFortyFiveSecondsOnce) {
  age(write("notes/recent.py"), 10);
  age(write("notes/old.md"), 60);
  startMonitor();

  scan();
  EXPECT_THAT(newSessions(), ElementsAre(code(1, 15)));
  scan();  // the same save, still within 45 s
  EXPECT_THAT(newSessions(), IsEmpty());

  write("notes/recent.py", "changed\n");  // saved again while still in the window: not new
  write("notes/todo.txt");
  scan();
  EXPECT_THAT(newSessions(), ElementsAre(docs(1, 8)));
  EXPECT_EQ(monitor->activeProject.get(), "\u2014");  // no repository anywhere
}

TEST_F(RepositoryActivityMonitorTest, IgnoresGeneratedFoldersAndFilesWithoutAKnownExtension) {
  startMonitor();
  write("app/node_modules/left-pad/index.js");
  write("app/.git/hooks/post.py");
  write("app/build/gen.c");
  write("app/Makefile");
  write("app/editor.py.swp");
  write("app/Main.PY");
  scan();
  EXPECT_THAT(newSessions(), ElementsAre(code(1, 15)));
}

TEST_F(RepositoryActivityMonitorTest, ScalesSavesByTheModeInOneAddition) {
  startMonitor();
  int additions = 0;
  Subscription counting = store.sessions.subscribe([&](const auto&) { ++additions; });

  workMode = WorkMode::coding;  // × 1.4
  write("a/one.py");
  write("a/two.ts");
  write("a/three.rs");
  write("a/notes.md");
  scan();
  EXPECT_THAT(newSessions(), ElementsAre(code(3, 62), docs(1, 11)));
  EXPECT_EQ(additions, 1);

  workMode = WorkMode::distracted;  // × 0.6
  write("b/one.go");
  write("b/notes.txt");
  scan();
  EXPECT_THAT(newSessions(), ElementsAre(code(1, 9), docs(1, 4)));
  EXPECT_EQ(additions, 2);
}

TEST_F(RepositoryActivityMonitorTest, ACommitIsSizedByTheLinesItChanged) {
  const fs::path app = makeRepository("code/app");
  age(write("code/app/README.md"), 1200);  // too old for the warm-up to see
  commitAll(app);
  startMonitor();

  write("code/app/main.c");
  scan();  // first sighting: only the head is recorded
  EXPECT_THAT(newSessions(), ElementsAre(code(1, 15)));
  EXPECT_EQ(monitor->activeProject.get(), "app");

  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += "line " + std::to_string(i) + "\n";
  write("code/app/big.c", thousand);
  commitAll(app);  // main.c and big.c: 1 + 1000 lines
  scan();
  EXPECT_THAT(newSessions(), ElementsAre(code(1, 15), commit("app", 1001, 200)));

  write("code/app/small.c", "a\nb\n");
  commitAll(app);
  scan();
  EXPECT_THAT(newSessions(), ElementsAre(code(1, 15), commit("app", 2, 10)));
}

TEST_F(RepositoryActivityMonitorTest,
       ARepositoryWithoutCommitsAtWarmUpReportsItsFirstCommitAsZeroLines) {
  const fs::path fresh = makeRepository("fresh");
  write("fresh/main.rs", "fn main() {}\n");
  startMonitor();  // the warm-up records the empty head

  commitAll(fresh);
  write("fresh/lib.rs");
  scan();
  EXPECT_THAT(newSessions(), ElementsAre(code(2, 30), commit("fresh", 0, 10)));
  EXPECT_EQ(monitor->activeProject.get(), "fresh");
}

TEST_F(RepositoryActivityMonitorTest,
       ARootThatIsNotUtf8IsWatchedAndNamedWithReplacementCharacters) {
  const std::string name = "caf\xE9 ";  // Latin-1, and a trailing space that is part of it
  const fs::path repo = makeRepository(name);
  age(write(name + "/README.md"), 1200);
  commitAll(repo);
  startMonitor();

  write(name + "/main.c");
  scan();
  EXPECT_THAT(newSessions(), ElementsAre(code(1, 15)));
  EXPECT_EQ(monitor->activeProject.get(), "caf\uFFFD ");

  write(name + "/lib.c", "a\nb\n");
  commitAll(repo);  // main.c and lib.c: 1 + 2 lines
  scan();
  EXPECT_THAT(newSessions(), ElementsAre(code(1, 15), commit("caf\uFFFD ", 3, 10)));
}

TEST_F(RepositoryActivityMonitorTest, AGitThatHangsIsStoppedAndTheScanGoesOn) {
  const fs::path pids = fs::path(tools) / "pids";
  const fs::path hanging = fs::path(tools) / "git";
  std::ofstream(hanging) << "#!/bin/sh\necho $$ >> '" << pids.string() << "'\nexec sleep 60\n";
  fs::permissions(hanging, fs::perms::owner_all);
  startMonitor(hanging.string());

  write("proj/main.py");
  scan();
  EXPECT_THAT(newSessions(), ElementsAre(code(1, 15)));
  EXPECT_EQ(monitor->activeProject.get(), "\u2014");

  std::ifstream list(pids);
  int count = 0;
  for (pid_t pid; list >> pid; ++count) {
    EXPECT_EQ(kill(pid, 0), -1) << "git " << pid << " still runs";
    EXPECT_EQ(errno, ESRCH);
  }
  EXPECT_EQ(count, 1);  // one root lookup, stopped by its watchdog
}

TEST_F(RepositoryActivityMonitorTest, HostileNamesAreCountedAndRunNothing) {
  // Anything that runs leaves a file called `ran` where it ran, or beside
  // the tools; names cannot hold a slash, so they touch a relative path.
  const std::string touchHere = "touch ran";
  const std::string touchTools = "touch '" + tools + "/ran'";
  const auto anythingRan = [&] {
    if (fs::exists(fs::path(tools) / "ran") || fs::exists("ran")) return true;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
      if (entry.path().filename() == "ran") return true;
    }
    return false;
  };

  const std::string folder = "-C x; $(" + touchHere + ") 'q' \"d\" `" + touchHere + "`";
  const fs::path repo = makeRepository(folder);
  age(write(folder + "/.gitattributes", "* diff=evil\n"), 1200);
  commitAll(repo);
  // From now on the repository's own configuration would run a program if
  // git were let to.
  for (const char* key : {"core.fsmonitor", "core.pager", "diff.external", "diff.evil.textconv",
                          "diff.evil.command"}) {
    git(repo, {"config", key, touchTools});
  }
  startMonitor();

  write(folder + "/-rf $(" + touchHere + "); echo 'x' \"y\" > z.py");
  scan();
  EXPECT_THAT(newSessions(), ElementsAre(code(1, 15)));
  EXPECT_EQ(monitor->activeProject.get(), folder);

  write(folder + "/--exec=" + touchHere + " ;.md", "a\nb\nc\n");
  git(repo, {"-c", "core.fsmonitor=false", "add", "-A"});
  git(repo, {"-c", "core.fsmonitor=false", "commit", "-q", "-m", "more"});
  ASSERT_FALSE(anythingRan()) << "the fixture itself ran a program";
  scan();
  EXPECT_THAT(newSessions(), ElementsAre(docs(1, 8), commit(folder, 4, 10)));
  EXPECT_FALSE(anythingRan()) << "a name or the repository's configuration ran a program";
}

}  // namespace
}  // namespace noeda
