#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "database_file.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "raw_database.h"
#include "support/child_process.h"
#include "support/read_only_mount.h"

// A database that cannot be written, or not be reached at all, is not
// damaged: it stays exactly as it was, and the session runs on a copy of it
// or in memory. The probe opens it in a process of its own, as a user the
// permission bits apply to (root ignores them).

namespace noeda {
namespace {

namespace fs = std::filesystem;

constexpr uid_t unprivileged = 65534;

std::vector<std::string> probe(const fs::path& file, const std::vector<std::string>& options) {
  std::vector<std::string> argv;
  if (geteuid() == 0) {
    argv = {"setpriv", "--reuid=" + std::to_string(unprivileged),
            "--regid=" + std::to_string(unprivileged), "--clear-groups"};
  }
  argv.push_back(NOEDA_OPEN_PROBE);
  argv.push_back(file.string());
  argv.insert(argv.end(), options.begin(), options.end());
  return argv;
}

// What the probe said: persistence, then the values it read.
std::vector<std::string> runProbe(const fs::path& file, std::vector<std::string> options = {}) {
  const test::CommandResult result = test::runCommand(probe(file, options));
  EXPECT_EQ(result.exitStatus, 0) << "the probe did not run";
  std::vector<std::string> words;
  std::string word;
  for (char c : result.output) {
    if (c == ' ' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

struct EntryState {
  mode_t mode;
  uid_t owner;
  std::string content;  // the bytes, or where a link points
  friend bool operator==(const EntryState&, const EntryState&) = default;
  friend void PrintTo(const EntryState& e, std::ostream* os) {
    *os << std::oct << e.mode << std::dec << " uid " << e.owner << ", " << e.content.size()
        << " bytes";
  }
};

// The folder and everything in it, to see that nothing was changed.
std::map<std::string, EntryState> snapshot(const fs::path& folder) {
  std::map<std::string, EntryState> entries;
  struct stat info {};
  lstat(folder.c_str(), &info);
  entries["."] = {info.st_mode, info.st_uid, {}};
  for (const auto& entry : fs::directory_iterator(folder)) {
    lstat(entry.path().c_str(), &info);
    const bool link = S_ISLNK(info.st_mode);
    entries[entry.path().filename().string()] = {
        info.st_mode, info.st_uid,
        link ? fs::read_symlink(entry.path()).string() : test::readFile(entry.path())};
  }
  return entries;
}

class SqliteUnavailableTest : public ::testing::Test {
 protected:
  // A store with some history, handed to the probe's user.
  void makeHistory() {
    {
      SqliteDefaultsStore store(file);
      ASSERT_TRUE(store.isPersistent());
      store.setString("kept", "noeda.history");
    }
    if (geteuid() == 0) {
      ASSERT_EQ(chown(folder.path().c_str(), unprivileged, unprivileged), 0);
      for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
        ASSERT_EQ(lchown(entry.path().c_str(), unprivileged, unprivileged), 0);
      }
    }
  }

  test::TemporaryFolder folder;
  fs::path file = test::databaseFileIn(folder);
  fs::path data = file.parent_path();
  std::unique_ptr<test::ReadOnlyMount> readOnlyMount;
};

TEST_F(SqliteUnavailableTest, AFileThatCannotBeWrittenIsReadAndLeftAsItWas) {
  struct Case {
    const char* name;
    std::function<bool()> arrange;  // false when this machine cannot
  };
  const Case cases[] = {
      {"a file read-only to its user", [&] { return chmod(file.c_str(), 0444) == 0; }},
      // WAL needs its companions next to the file; without them SQLite can
      // read the file only as immutable.
      {"a read-only folder", [&] { return chmod(data.c_str(), 0500) == 0; }},
      // Read-only for root as well.
      {"a read-only file system",
       [&] {
         std::string whyNot;
         readOnlyMount = test::ReadOnlyMount::mount(data, &whyNot);
         if (!readOnlyMount) std::printf("skipped: %s\n", whyNot.c_str());
         return readOnlyMount != nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data);
    makeHistory();
    if (!c.arrange()) continue;
    const auto before = snapshot(data);

    EXPECT_THAT(runProbe(file, {"--write", "noeda.today=counted"}),
                ::testing::ElementsAre("readOnly", "counted", "kept"));

    // The companions a reader of a WAL file makes may appear; nothing that
    // was there changes.
    auto after = snapshot(data);
    after.erase("defaults.sqlite3-wal");
    after.erase("defaults.sqlite3-shm");
    EXPECT_EQ(after, before);
    readOnlyMount.reset();
    chmod(data.c_str(), 0700);
  }
}

TEST_F(SqliteUnavailableTest, AFileThatCannotBeReachedIsLeftAndTheSessionRunsInMemory) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<std::string> options;
    bool needsRoot;
  };
  const Case cases[] = {
      {"another user's file",
       [&] {
         ASSERT_EQ(chown(file.c_str(), 0, 0), 0);
         chmod(file.c_str(), 0600);
       },
       {},
       true},
      {"a link to a missing file",
       [&] {
         fs::remove(file);
         fs::create_symlink(data / "on-a-drive-not-mounted.sqlite3", file);
       },
       {},
       false},
      {"no descriptors left", [] {}, {"--exhaust-descriptors"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && geteuid() != 0) {
      std::printf("skipped \"%s\": only root can give a file to another user\n", c.name);
      continue;
    }
    fs::remove_all(data);
    makeHistory();
    c.arrange();
    const auto before = snapshot(data);

    auto options = c.options;
    options.insert(options.end(), {"--write", "noeda.today=counted"});
    EXPECT_THAT(runProbe(file, options), ::testing::ElementsAre("inMemory", "counted", "-"));

    EXPECT_EQ(snapshot(data), before);
  }
}

TEST_F(SqliteUnavailableTest, WithNoHomeFolderAnywhereTheSessionRunsInMemory) {
  // A user the password database does not know, with nothing usable in the
  // environment either.
  constexpr uid_t unknown = 54321;
  if (geteuid() != 0) GTEST_SKIP() << "only root can run the probe as a user with no home";
  if (getpwuid(unknown) != nullptr) GTEST_SKIP() << "user " << unknown << " exists here";
  struct Case {
    const char* name;
    test::Environment environment;  // an empty value removes the variable
  };
  const Case cases[] = {
      {"HOME and XDG_DATA_HOME unset", {{"HOME", ""}, {"XDG_DATA_HOME", ""}}},
      {"both relative", {{"HOME", "home"}, {"XDG_DATA_HOME", "data"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(unknown);
    const test::CommandResult result =
        test::runCommand({"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups",
                          NOEDA_OPEN_PROBE, "-", "--write", "noeda.today=counted"},
                         c.environment);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "inMemory counted -\n");
  }
}

TEST_F(SqliteUnavailableTest, ADatabaseAnotherConnectionHoldsIsWaitedFor) {
  {
    SqliteDefaultsStore store(file);
    store.setString("kept", "noeda.history");
  }
  // In rollback mode an exclusive lock keeps every reader out until it ends.
  test::RawDatabase other(file);
  other.exec("PRAGMA journal_mode = DELETE");
  other.exec("BEGIN EXCLUSIVE");
  other.exec("INSERT INTO defaults VALUES ('noeda.fromTheOther', 1, 7)");
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.exec("COMMIT");
  });
  SqliteDefaultsStore store(file);
  release.join();
  EXPECT_TRUE(store.isPersistent());
  EXPECT_EQ(store.storage().problem, DefaultsStorageProblem::none);
  EXPECT_EQ(store.stringForKey("noeda.history"), "kept");
  EXPECT_EQ(store.integerForKey("noeda.fromTheOther"), 7);
}

TEST_F(SqliteUnavailableTest, TwoCopiesStartingAtOnceBothKeepTheirValues) {
  if (geteuid() == 0) {
    ASSERT_EQ(chown(folder.path().c_str(), unprivileged, unprivileged), 0);
  }
  // The race is over in milliseconds, so it is run a few times, each on a
  // new file that both copies create, set up and migrate together.
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove_all(data);
    const std::string first = "noeda.first=" + std::to_string(round);
    const std::string second = "noeda.second=" + std::to_string(round);
    test::ChildProcess a(probe(file, {"--write", first}));
    test::ChildProcess b(probe(file, {"--write", second}));
    ASSERT_EQ(a.waitForExit(), 0);
    ASSERT_EQ(b.waitForExit(), 0);
    const std::string r = std::to_string(round);
    EXPECT_EQ(a.output(), "persistent " + r + " -\n");
    EXPECT_EQ(b.output(), "persistent " + r + " -\n");

    SqliteDefaultsStore store(file);
    EXPECT_EQ(store.stringForKey("noeda.first"), r);
    EXPECT_EQ(store.stringForKey("noeda.second"), r);
  }
}

}  // namespace
}  // namespace noeda
