#include "platform/sqlite/sqlite_defaults_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "database_file.h"
#include "raw_database.h"
#include "support/scoped_environment.h"

namespace noeda {
namespace {

using namespace std::string_literals;

mode_t modeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// About the size of a busy day of sessions, with bytes JSON never holds.
std::string bigData() {
  std::string bytes;
  for (int i = 0; bytes.size() < 190 * 1024; ++i) {
    bytes += "{\"id\":\"" + std::to_string(i) + "\",\"appName\":\"Caf\xC3\xA9\"}";
    bytes += '\0';
    bytes += static_cast<char>(i & 0xff);
  }
  return bytes;
}

class SqliteDefaultsStoreTest : public ::testing::Test {
 protected:
  test::TemporaryFolder folder;
  std::filesystem::path file = test::databaseFileIn(folder);
};

TEST_F(SqliteDefaultsStoreTest, ValuesSurviveCloseAndReopen) {
  const std::string big = bigData();
  const std::string unicodeKey = "noeda.sessions.\xE6\x97\xA5\xE6\x9C\xAC";
  const double nan = std::numeric_limits<double>::quiet_NaN();
  {
    SqliteDefaultsStore store(file);
    ASSERT_TRUE(store.isPersistent());
    store.setInteger(std::numeric_limits<std::int64_t>::min(), "noeda.integer");
    store.setDouble(787654321.123456, "noeda.double");
    store.setDouble(nan, "noeda.nan");
    store.setBool(true, "noeda.bool");
    store.setString("\xF0\x9F\xA7\xA0 na\xC3\xAFve", unicodeKey);
    store.setString("", "noeda.emptyString");
    store.setData(big, "noeda.sessions.2026-12-18");
    store.setData("", "noeda.emptyData");
    store.setInteger(1, "noeda.removed");
    store.removeObjectForKey("noeda.removed");
    store.setData("old", "noeda.replaced");
    store.setInteger(12, "noeda.replaced");
  }
  SqliteDefaultsStore store(file);
  ASSERT_TRUE(store.isPersistent());
  EXPECT_EQ(store.integerForKey("noeda.integer"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(store.doubleForKey("noeda.double"), 787654321.123456);
  EXPECT_TRUE(std::isnan(store.doubleForKey("noeda.nan")));
  EXPECT_TRUE(store.boolForKey("noeda.bool"));
  EXPECT_EQ(store.stringForKey("noeda.bool"), std::nullopt);  // still a Boolean
  EXPECT_EQ(store.stringForKey(unicodeKey), "\xF0\x9F\xA7\xA0 na\xC3\xAFve");
  EXPECT_EQ(store.stringForKey("noeda.emptyString"), "");
  EXPECT_EQ(store.dataForKey("noeda.sessions.2026-12-18"), big);
  EXPECT_EQ(store.dataForKey("noeda.emptyData"), "");
  EXPECT_EQ(store.stringForKey("noeda.emptyData"), std::nullopt);
  EXPECT_FALSE(store.hasKey("noeda.removed"));
  EXPECT_EQ(store.integerForKey("noeda.replaced"), 12);
  EXPECT_EQ(store.dataForKey("noeda.replaced"), std::nullopt);
}

TEST_F(SqliteDefaultsStoreTest, RowsAreTypedAndTheSchemaIsVersioned) {
  {
    SqliteDefaultsStore store(file);
    store.setInteger(3, "noeda.i");
    store.setDouble(0.5, "noeda.d");
    store.setBool(false, "noeda.b");
    store.setString("s", "noeda.s");
    store.setData("x", "noeda.x");
  }
  test::RawDatabase raw(file);
  EXPECT_EQ(raw.query("PRAGMA user_version"), "1");
  EXPECT_EQ(raw.query("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(raw.query("SELECT key || ' ' || kind || ' ' || typeof(value) FROM defaults "
                      "ORDER BY key"),
            "noeda.b 3 integer\nnoeda.d 2 real\nnoeda.i 1 integer\nnoeda.s 4 text\n"
            "noeda.x 5 blob");
}

TEST_F(SqliteDefaultsStoreTest, FolderAndFilesAreReadableByTheUserAlone) {
  const mode_t previous = umask(0);
  {
    SqliteDefaultsStore store(folder.path() / "data" / "noeda" / "defaults.sqlite3");
    store.setInteger(1, "noeda.a");
    EXPECT_EQ(modeOf(folder.path() / "data"), 0700u);
    EXPECT_EQ(modeOf(folder.path() / "data" / "noeda"), 0700u);
    EXPECT_EQ(modeOf(folder.path() / "data" / "noeda" / "defaults.sqlite3"), 0600u);
    EXPECT_EQ(modeOf(folder.path() / "data" / "noeda" / "defaults.sqlite3-wal"), 0600u);
    EXPECT_EQ(modeOf(folder.path() / "data" / "noeda" / "defaults.sqlite3-shm"), 0600u);
  }
  // An existing folder and file of ours that are too open are tightened.
  std::filesystem::create_directories(file.parent_path());
  test::writeFile(file, "");
  chmod(file.parent_path().c_str(), 0755);
  chmod(file.c_str(), 0644);
  {
    SqliteDefaultsStore store(file);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
  }
  umask(previous);
}

TEST_F(SqliteDefaultsStoreTest, TheUsersStoreLivesUnderXdgDataHome) {
  {
    test::ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", folder.path().c_str());
    SqliteDefaultsStore store;
    EXPECT_TRUE(store.isPersistent());
    store.setBool(true, "noeda.hasLaunchedBefore");
  }
  SqliteDefaultsStore store(folder.path() / "noeda" / "defaults.sqlite3");
  EXPECT_TRUE(store.boolForKey("noeda.hasLaunchedBefore"));
}

TEST_F(SqliteDefaultsStoreTest, AnUnreachableFolderGivesAWorkingStoreInMemory) {
  // A regular file where the folder should be.
  test::writeFile(folder.path() / "blocked", "x");
  SqliteDefaultsStore store(folder.path() / "blocked" / "defaults.sqlite3");
  EXPECT_FALSE(store.isPersistent());
  store.setString("kept for the session", "noeda.s");
  EXPECT_EQ(store.stringForKey("noeda.s"), "kept for the session");
  EXPECT_EQ(test::readFile(folder.path() / "blocked"), "x");
}

}  // namespace
}  // namespace noeda
