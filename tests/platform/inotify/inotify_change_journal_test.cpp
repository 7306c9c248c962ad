#include "platform/inotify/inotify_change_journal.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

constexpr Seconds kScan{45};
constexpr Seconds kStart{600};
constexpr int kTwoHours = 2 * 3600;

// A home folder of real files in a temporary folder named after the test,
// and the journal over it.
class InotifyChangeJournalTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(home); }
  void TearDown() override { journal.reset(); }

  void start(std::size_t watchBudget = 0, std::size_t walkBudget = 100'000) {
    InotifyChangeJournal::Options options{.root = home,
                                          .skippedFolderNames = {"node_modules", ".git"}};
    options.watchBudget = watchBudget;
    options.walkBudget = walkBudget;
    journal = std::make_unique<InotifyChangeJournal>(std::move(options));
  }

  std::string at(const std::string& relative) const { return home + "/" + relative; }

  void write(const std::string& relative, const std::string& content = "text") {
    const std::string path = at(relative);
    fs::create_directories(fs::path(path).parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::close(fd);
  }

  // Sets the file's modification time `seconds` before now.
  void age(const std::string& relative, int seconds) {
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, at(relative).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }

  void writeOld(const std::string& relative) {
    write(relative);
    age(relative, kTwoHours);
  }

  // The answer with the home folder taken off, in the journal's order.
  std::vector<std::string> changed(Seconds within = kScan) {
    std::vector<std::string> relative;
    for (const std::string& path : journal->changedFiles(within)) {
      EXPECT_EQ(path.rfind(home + "/", 0), 0u) << path;
      relative.push_back(path.substr(home.size() + 1));
    }
    return relative;
  }

  const test::TemporaryFolder folder;
  const std::string base = folder.string();
  const std::string home = base + "/home";
  std::unique_ptr<InotifyChangeJournal> journal;
};

TEST_F(InotifyChangeJournalTest, FirstCallSeedsRecentFilesMostRecentFirst) {
  start();
  // Nothing is read before the first question.
  EXPECT_EQ(journal->watchedFolderCount(), 0u);
  write("notes.txt");
  age("notes.txt", 100);
  write("src/main.cpp");
  age("src/main.cpp", 5);
  writeOld("src/old.cpp");
  write("docs/draft.md");
  age("docs/draft.md", 900);  // beyond the retention period

  EXPECT_THAT(changed(kStart), ElementsAre("src/main.cpp", "notes.txt"));
  EXPECT_EQ(journal->watchedFolderCount(), 3u);
  // Recorded, but older than the question asks.
  EXPECT_THAT(changed(kScan), ElementsAre("src/main.cpp"));
  EXPECT_EQ(journal->root(), home);
}

TEST_F(InotifyChangeJournalTest, SavesShowUpOnTheNextCall) {
  struct Case {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  writeOld("inplace/a.txt");
  writeOld("renameover/a.txt");
  writeOld("touched/a.txt");
  write("deleted/a.txt");
  write("renamed/a.txt");
  fs::create_directories(at("created"));
  const std::vector<Case> cases = {
      {"write in place", [&] { write("inplace/a.txt", "more"); }, {"inplace/a.txt"}, {}},
      {"temporary file renamed over",
       [&] {
         write("renameover/.a.txt.tmp", "new");
         fs::rename(at("renameover/.a.txt.tmp"), at("renameover/a.txt"));
       },
       {"renameover/a.txt"},
       {"renameover/.a.txt.tmp"}},
      {"new file", [&] { write("created/a.txt"); }, {"created/a.txt"}, {}},
      {"touched",
       [&] { ::utimensat(AT_FDCWD, at("touched/a.txt").c_str(), nullptr, 0); },
       {"touched/a.txt"},
       {}},
      {"deleted", [&] { fs::remove(at("deleted/a.txt")); }, {}, {"deleted/a.txt"}},
      {"renamed",
       [&] { fs::rename(at("renamed/a.txt"), at("renamed/b.txt")); },
       {"renamed/b.txt"},
       {"renamed/a.txt"}},
  };
  start();
  EXPECT_THAT(changed(), UnorderedElementsAre("deleted/a.txt", "renamed/a.txt"));
  for (const Case& c : cases) c.act();
  const std::vector<std::string> answer = changed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& path : c.present) EXPECT_THAT(answer, Contains(path));
    for (const std::string& path : c.absent) EXPECT_THAT(answer, Not(Contains(path)));
  }
}

TEST_F(InotifyChangeJournalTest, WatchesNewFolderTreesAndFindsFilesWrittenBeforeTheirWatch) {
  start();
  EXPECT_THAT(changed(), IsEmpty());
  const std::size_t before = journal->watchedFolderCount();
  fs::create_directories(at("a/b/c"));
  write("a/b/c/deep.txt");
  write("a/top.txt");

  EXPECT_THAT(changed(), UnorderedElementsAre("a/b/c/deep.txt", "a/top.txt"));
  EXPECT_EQ(journal->watchedFolderCount(), before + 3);
  write("a/b/c/later.txt");
  EXPECT_THAT(changed(), Contains("a/b/c/later.txt"));
}

TEST_F(InotifyChangeJournalTest, NeverWatchesOrAnswersSkippedFolders) {
  write("project/node_modules/lib/index.js");
  write("project/main.c");
  start();
  EXPECT_THAT(changed(), ElementsAre("project/main.c"));
  EXPECT_EQ(journal->watchedFolderCount(), 2u);  // home, project

  write("project/.git/HEAD");                // created in a watched folder
  write("other/node_modules/pkg/index.js");  // found by the walk of a new folder
  write("project/node_modules/lib/more.js");
  EXPECT_THAT(changed(), ElementsAre("project/main.c"));
  EXPECT_EQ(journal->watchedFolderCount(), 3u);
  // Only folders below the root are skipped by name: a case-sensitive match.
  write("other/Node_Modules/kept.js");
  EXPECT_THAT(changed(), Contains("other/Node_Modules/kept.js"));
}

TEST_F(InotifyChangeJournalTest, ARootNamedLikeASkippedFolderIsStillWatched) {
  write("node_modules/lib.js");
  InotifyChangeJournal skippedName(
      {.root = home + "/node_modules/", .skippedFolderNames = {"node_modules"}});
  EXPECT_EQ(skippedName.root(), home + "/node_modules");
  EXPECT_THAT(skippedName.changedFiles(kScan), ElementsAre(home + "/node_modules/lib.js"));
  EXPECT_EQ(skippedName.watchedFolderCount(), 1u);
}

TEST_F(InotifyChangeJournalTest, RenamedFoldersReportTheirFilesUnderTheNewPath) {
  write("docs/notes.txt");
  write("docs/inner/page.md");
  fs::create_directories(at("archive"));
  start();
  EXPECT_THAT(changed(), UnorderedElementsAre("docs/notes.txt", "docs/inner/page.md"));
  const std::size_t watched = journal->watchedFolderCount();

  fs::rename(at("docs"), at("papers"));
  EXPECT_THAT(changed(), UnorderedElementsAre("papers/notes.txt", "papers/inner/page.md"));
  fs::rename(at("papers"), at("archive/papers"));
  write("archive/papers/inner/new.md");
  EXPECT_THAT(changed(),
              UnorderedElementsAre("archive/papers/notes.txt", "archive/papers/inner/page.md",
                                   "archive/papers/inner/new.md"));
  EXPECT_EQ(journal->watchedFolderCount(), watched);
}

TEST_F(InotifyChangeJournalTest, FoldersThatLeaveTheTreeGiveTheirWatchesBack) {
  struct Case {
    const char* name;
    std::function<void(const std::string& folder)> leave;
  };
  const std::vector<Case> cases = {
      {"removed", [](const std::string& folder) { fs::remove_all(folder); }},
      {"moved out", [&](const std::string& folder) { fs::rename(folder, base + "/outside"); }},
      {"renamed to a skipped name",
       [&](const std::string& folder) { fs::rename(folder, home + "/node_modules"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("stay.txt");
    write("leaving/a.txt");
    write("leaving/sub/deeper/b.txt");
    start();
    EXPECT_THAT(changed(), Contains("leaving/sub/deeper/b.txt"));
    EXPECT_EQ(journal->watchedFolderCount(), 4u);

    c.leave(at("leaving"));
    EXPECT_THAT(changed(), ElementsAre("stay.txt"));
    EXPECT_EQ(journal->watchedFolderCount(), 1u);
    journal.reset();
    fs::remove_all(home);
    fs::remove_all(base + "/outside");
    fs::create_directory(home);
  }
}

TEST_F(InotifyChangeJournalTest, DoesNotFollowLinks) {
  write("../elsewhere/target/secret.txt");
  write("../elsewhere/file.txt");
  fs::create_directory_symlink(base + "/elsewhere/target", at("linked-folder"));
  fs::create_symlink(base + "/elsewhere/file.txt", at("linked-file"));
  write("real.txt");
  start();
  EXPECT_THAT(changed(), ElementsAre("real.txt"));
  EXPECT_EQ(journal->watchedFolderCount(), 1u);

  fs::create_directory_symlink(base + "/elsewhere/target", at("later-link"));
  write("../elsewhere/target/new.txt");
  EXPECT_THAT(changed(), ElementsAre("real.txt"));
  EXPECT_EQ(journal->watchedFolderCount(), 1u);
}

TEST_F(InotifyChangeJournalTest, WalksFoldersBeyondTheWatchBudget) {
  // Home and "keep" get the two watches; "deep" is walked at each call.
  write("keep/kept.txt");
  write("keep/deep/walked.txt");
  write("keep/deep/more/nested.txt");
  start(/*watchBudget=*/2);
  EXPECT_THAT(changed(), UnorderedElementsAre("keep/kept.txt", "keep/deep/walked.txt",
                                              "keep/deep/more/nested.txt"));
  EXPECT_EQ(journal->watchedFolderCount(), 2u);
  EXPECT_EQ(journal->unwatchedFolderCount(), 1u);
  write("keep/deep/more/saved.txt");
  EXPECT_THAT(changed(), Contains("keep/deep/more/saved.txt"));

  // The walked folder moves, then a watch comes free: it gets the watch.
  fs::rename(at("keep/deep"), at("deep"));
  fs::remove_all(at("keep"));
  EXPECT_THAT(changed(), UnorderedElementsAre("deep/walked.txt", "deep/more/nested.txt",
                                              "deep/more/saved.txt"));
  EXPECT_EQ(journal->watchedFolderCount(), 2u);
  EXPECT_EQ(journal->unwatchedFolderCount(), 1u);  // deep/more now
  write("deep/later.txt");
  EXPECT_THAT(changed(), Contains("deep/later.txt"));

  // A walked folder deleted and made again is walked once.
  fs::remove_all(at("deep/more"));
  write("deep/more/again.txt");
  EXPECT_THAT(changed(),
              UnorderedElementsAre("deep/walked.txt", "deep/later.txt", "deep/more/again.txt"));
  EXPECT_EQ(journal->unwatchedFolderCount(), 1u);
}

TEST_F(InotifyChangeJournalTest, StopsWalkingWhenTheWalkBudgetIsSpent) {
  for (const char* name : {"a", "b", "c", "d"}) write(std::string("walked/") + name + ".txt");
  write("walked/sub/e.txt");
  start(/*watchBudget=*/1, /*walkBudget=*/2);
  // Two entries of "walked" are looked at, whichever the listing gives first.
  EXPECT_LE(changed().size(), 2u);
  EXPECT_EQ(journal->unwatchedFolderCount(), 1u);
  write("watched.txt");
  EXPECT_THAT(changed(), Contains("watched.txt"));
}

TEST_F(InotifyChangeJournalTest, TakesTurnsWhenTheWalkBudgetCannotCoverEveryFolder) {
  for (const char* name : {"a", "b", "c"}) write(std::string(name) + "/saved.txt");
  start(/*watchBudget=*/1, /*walkBudget=*/2);  // one entry of each of two folders a call
  std::set<std::string> seen;
  for (int call = 0; call < 2; ++call) {
    for (const std::string& path : changed()) seen.insert(path);
  }
  EXPECT_EQ(journal->unwatchedFolderCount(), 3u);
  EXPECT_THAT(seen, UnorderedElementsAre("a/saved.txt", "b/saved.txt", "c/saved.txt"));
}

TEST_F(InotifyChangeJournalTest, RecoversFromALostEventQueue) {
  fs::create_directories(at("burst/sub"));
  start();
  EXPECT_THAT(changed(), IsEmpty());
  // More events in a watched folder than the kernel queues by default (16384).
  constexpr int kFiles = 10'000;
  for (int i = 0; i < kFiles; ++i) write("burst/f" + std::to_string(i));
  write("burst/sub/last.txt");
  const std::vector<std::string> answer = changed();
  EXPECT_EQ(answer.size(), kFiles + 1u);
  EXPECT_THAT(answer, Contains("burst/sub/last.txt"));
  write("burst/sub/after.txt");
  EXPECT_THAT(changed(), Contains("burst/sub/after.txt"));
}

TEST_F(InotifyChangeJournalTest, ReturnsHostileNamesByteForByte) {
  const std::vector<std::string> names = {
      "with space.txt", "quote'\"s", "$(touch pwned)",     "semi;colon",
      "-leading-dash",  "new\nline", "\xff\xfe not utf-8",
  };
  // Seeded by the first walk, saved in a watched folder, saved in a new one.
  const std::string seededFolder = "old $(x) ;/";
  const std::string newFolder = "-new\n\xff'\"/";
  std::vector<std::string> expected;
  for (const std::string& name : names) {
    write(seededFolder + name);
    expected.push_back(seededFolder + name);
  }
  start();
  EXPECT_EQ(changed().size(), names.size());
  for (const std::string& name : names) {
    write(seededFolder + "saved " + name);
    write(newFolder + name);
    expected.push_back(seededFolder + "saved " + name);
    expected.push_back(newFolder + name);
  }
  const std::vector<std::string> answer = changed();
  EXPECT_EQ(answer.size(), expected.size());
  for (const std::string& path : expected) EXPECT_THAT(answer, Contains(path));
}

}  // namespace
}  // namespace noeda
