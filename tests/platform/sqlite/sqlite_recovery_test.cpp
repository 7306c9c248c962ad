#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "database_file.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "raw_database.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;

class SqliteRecoveryTest : public ::testing::Test {
 protected:
  // Everything moved aside next to the file, oldest name first.
  std::vector<fs::path> asideEntries(const std::string& suffix = "") const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("defaults.sqlite3.corrupt-") &&
          (suffix.empty() ? !name.ends_with("-wal") && !name.ends_with("-shm")
                          : name.ends_with(suffix))) {
        found.push_back(entry.path());
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // A real store file with a few pages of content, fully checkpointed.
  void makeRealDatabase() {
    SqliteDefaultsStore store(file);
    for (int i = 0; i < 40; ++i) {
      store.setData(std::string(3000, static_cast<char>('a' + i % 26)),
                    "noeda.sessions." + std::to_string(i));
    }
  }

  void expectFreshWorkingStore() {
    {
      SqliteDefaultsStore store(file);
      ASSERT_TRUE(store.isPersistent());
      EXPECT_FALSE(store.hasKey("noeda.sessions.1"));
      store.setInteger(77, "noeda.afterRecovery");
    }
    SqliteDefaultsStore reopened(file);
    EXPECT_EQ(reopened.integerForKey("noeda.afterRecovery"), 77);
    test::RawDatabase raw(file);
    EXPECT_EQ(raw.query("PRAGMA integrity_check"), "ok");
  }

  test::TemporaryFolder folder;
  fs::path file = test::databaseFileIn(folder);
};

TEST_F(SqliteRecoveryTest, ADamagedFileIsMovedAsideIntactAndReplaced) {
  struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
  };
  const Damage damages[] = {
      {"garbage bytes",
       [](const fs::path& f) {
         std::string garbage;
         for (int i = 0; i < 8192; ++i) garbage += static_cast<char>((i * 131 + 7) & 0xff);
         fs::create_directories(f.parent_path());
         test::writeFile(f, garbage);
       }},
      {"truncated database",
       [this](const fs::path& f) {
         makeRealDatabase();
         fs::resize_file(f, fs::file_size(f) / 2);
       }},
      {"damaged pages behind an intact header",
       [this](const fs::path& f) {
         makeRealDatabase();
         std::string bytes = test::readFile(f);
         // Pages 2 and 3; the header's page size is big-endian at offset 16.
         const std::size_t page = static_cast<unsigned char>(bytes.at(16)) << 8 |
                                  static_cast<unsigned char>(bytes.at(17));
         ASSERT_GT(bytes.size(), 3u * page);
         for (std::size_t i = page; i < 3 * page; ++i) bytes[i] = static_cast<char>(0xA5);
         test::writeFile(f, bytes);
       }},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    fs::remove_all(file.parent_path());
    damage.apply(file);
    const std::string original = test::readFile(file);

    expectFreshWorkingStore();

    const auto aside = asideEntries();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::readFile(aside[0]), original);
  }
}

TEST_F(SqliteRecoveryTest, TheLogOfADamagedFileMovesWithIt) {
  fs::create_directories(file.parent_path());
  test::writeFile(file, std::string(4096, 'x'));
  test::writeFile(fs::path(file.string() + "-wal"), "old log");
  expectFreshWorkingStore();
  const auto aside = asideEntries();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(test::readFile(fs::path(aside[0].string() + "-wal")), "old log");
}

TEST_F(SqliteRecoveryTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
  fs::create_directories(file.parent_path());
  for (const char* content : {"first damaged copy", "second damaged copy", "third"}) {
    test::writeFile(file, std::string(content) + std::string(2000, '!'));
    SqliteDefaultsStore store(file);
    EXPECT_TRUE(store.isPersistent());
  }
  const auto aside = asideEntries();
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> contents;
  for (const auto& path : aside) contents.push_back(test::readFile(path).substr(0, 5));
  EXPECT_THAT(contents, ::testing::UnorderedElementsAre("first", "secon", "third"));
}

TEST_F(SqliteRecoveryTest, AFolderInTheFilesPlaceIsMovedAsideWithItsContent) {
  fs::create_directories(file);
  test::writeFile(file / "inside.txt", "keep me");
  expectFreshWorkingStore();
  const auto aside = asideEntries();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(test::readFile(aside[0] / "inside.txt"), "keep me");
}

TEST_F(SqliteRecoveryTest, ADatabaseFromANewerVersionIsLeftUntouched) {
  // A rollback-journal file would be rewritten by switching it to WAL; a
  // log still holding commits would be folded into the file on close.
  for (const bool pendingLog : {false, true}) {
    SCOPED_TRACE(pendingLog ? "commits still in the log" : "rollback journal");
    fs::remove_all(file.parent_path());
    fs::create_directories(file.parent_path());
    const fs::path log = file.string() + "-wal";
    {
      test::RawDatabase raw(file, test::RawDatabase::Mode::create);
      if (pendingLog) {
        raw.exec("PRAGMA journal_mode = WAL");
        raw.keepLogOnClose();
      }
      raw.exec("CREATE TABLE defaults (key TEXT PRIMARY KEY, kind INTEGER, value, extra)");
      raw.exec("INSERT INTO defaults VALUES ('noeda.fromTheFuture', 1, 5, 'x')");
      raw.exec("PRAGMA user_version = 2");
    }
    ASSERT_EQ(fs::exists(log), pendingLog);
    // Modes the user chose stay too.
    chmod(file.c_str(), 0644);
    chmod(file.parent_path().c_str(), 0755);
    const std::string original = test::readFile(file);
    const std::string originalLog = pendingLog ? test::readFile(log) : "";
    {
      SqliteDefaultsStore store(file);
      EXPECT_FALSE(store.isPersistent());
      EXPECT_FALSE(store.hasKey("noeda.fromTheFuture"));
      store.setInteger(9, "noeda.thisSession");
      EXPECT_EQ(store.integerForKey("noeda.thisSession"), 9);
    }
    EXPECT_EQ(test::readFile(file), original);
    if (pendingLog) {
      EXPECT_EQ(test::readFile(log), originalLog);
    } else {
      // Never opened: no log or index appears beside it.
      EXPECT_FALSE(fs::exists(log));
      EXPECT_FALSE(fs::exists(file.string() + "-shm"));
    }
    struct stat info {};
    stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    stat(file.parent_path().c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_TRUE(asideEntries().empty());
    test::RawDatabase raw(file);
    EXPECT_EQ(raw.query("SELECT value FROM defaults"), "5");
  }
}

}  // namespace
}  // namespace noeda
