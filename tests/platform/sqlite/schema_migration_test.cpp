// The defaults database as every schema version left it on disk, from the
// committed files in fixtures/ (make_fixtures.sh remakes them): older ones
// are brought to the current version with their values kept, a newer one
// is not touched.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database_file.h"
#include "model/session_json.h"
#include "platform/sqlite/defaults_schema.h"
#include "platform/sqlite/read_only_defaults_store.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "raw_database.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;

fs::path fixture(const std::string& name) { return fs::path(NOEDA_SQLITE_FIXTURES) / name; }

// The values of version1.sqlite3.
void expectVersionOneValues(const DefaultsStore& store) {
  EXPECT_EQ(store.integerForKey("noeda.dailyTokenBaseline"), 30000);
  EXPECT_EQ(store.doubleForKey("noeda.pro.endOfDayTime"), 64800.5);
  EXPECT_TRUE(store.boolForKey("noeda.pro.alertEnabled"));
  EXPECT_EQ(store.stringForKey("noeda.menuBarStyle"), "countOnly");
  EXPECT_EQ(store.integerForKey("noeda.recovery.2026-12-17"), 120);
  const auto day = store.dataForKey("noeda.sessions.2026-12-17");
  ASSERT_TRUE(day);
  const auto sessions = decodeSessions(*day);
  ASSERT_TRUE(sessions);
  ASSERT_EQ(sessions->size(), 1u);
  EXPECT_EQ(sessions->front().id.string(), "6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F");
  EXPECT_EQ(sessions->front().appBundleID, "org.gnome.TextEditor");
  EXPECT_EQ(sessions->front().rawTokens, 8);
  EXPECT_EQ(referenceSeconds(sessions->front().startTime), 819226800);
}

void expectNoValues(const DefaultsStore& store) {
  EXPECT_FALSE(store.hasKey("noeda.dailyTokenBaseline"));
  EXPECT_FALSE(store.hasKey("noeda.sessions.2026-12-17"));
}

class SchemaMigrationTest : public ::testing::Test {
 protected:
  // The fixture where the program keeps its database.
  std::string install(const std::string& name) {
    fs::remove_all(file.parent_path());
    fs::create_directories(file.parent_path());
    fs::copy_file(fixture(name), file);
    return test::readFile(file);
  }

  bool anythingBesideTheFile() const {
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
      if (entry.path() != file) return true;
    }
    return false;
  }

  test::TemporaryFolder folder;
  fs::path file = test::databaseFileIn(folder);
};

TEST_F(SchemaMigrationTest, EveryOlderVersionOpensAtTheCurrentOneWithItsValues) {
  struct Version {
    const char* fixture;
    std::function<void(const DefaultsStore&)> expectValues;
  };
  const Version versions[] = {
      {"version0-empty.sqlite3", expectNoValues},
      {"version0-no-table.sqlite3", expectNoValues},
      {"version1.sqlite3", expectVersionOneValues},
  };
  for (const Version& version : versions) {
    SCOPED_TRACE(version.fixture);

    // A second program reads it as it is, and changes nothing.
    const std::string original = install(version.fixture);
    {
      ReadOnlyDefaultsStore reader(file);
      EXPECT_NE(reader.source(), ReadOnlyDefaultsStore::Source::unreadable) << reader.problem();
      version.expectValues(reader);
    }
    EXPECT_EQ(test::readFile(file), original);
    EXPECT_FALSE(anythingBesideTheFile());

    {
      SqliteDefaultsStore store(file);
      ASSERT_TRUE(store.isPersistent()) << store.storage().detail;
      version.expectValues(store);
      store.setInteger(7, "noeda.afterMigration");
    }
    SqliteDefaultsStore reopened(file);
    ASSERT_TRUE(reopened.isPersistent());
    version.expectValues(reopened);
    EXPECT_EQ(reopened.integerForKey("noeda.afterMigration"), 7);
    test::RawDatabase raw(file);
    EXPECT_EQ(raw.query("PRAGMA user_version"), std::to_string(defaultsSchemaVersion));
    EXPECT_EQ(raw.query("SELECT name FROM pragma_table_info('defaults')"), "key\nkind\nvalue");
    EXPECT_EQ(raw.query("PRAGMA integrity_check"), "ok");
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
      EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos);
    }
  }
}

TEST_F(SchemaMigrationTest, ADatabaseOfANewerVersionIsLeftByteForByte) {
  const std::string original = install("version2-newer.sqlite3");
  {
    SqliteDefaultsStore store(file);
    EXPECT_FALSE(store.isPersistent());
    EXPECT_EQ(store.storage().problem, DefaultsStorageProblem::newerVersion);
    EXPECT_FALSE(store.hasKey("noeda.dailyTokenBaseline"));
    store.setInteger(9, "noeda.thisSession");
    EXPECT_EQ(store.integerForKey("noeda.thisSession"), 9);
  }
  {
    ReadOnlyDefaultsStore reader(file);
    EXPECT_EQ(reader.source(), ReadOnlyDefaultsStore::Source::unreadable);
    EXPECT_FALSE(reader.hasKey("noeda.dailyTokenBaseline"));
  }
  EXPECT_EQ(test::readFile(file), original);
  EXPECT_FALSE(anythingBesideTheFile());
}

}  // namespace
}  // namespace noeda
