#include "platform/sqlite/read_only_defaults_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database_file.h"
#include "model/defaults_store_contract.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "raw_database.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;
using Source = ReadOnlyDefaultsStore::Source;

std::vector<std::string> companionsOf(const fs::path& file) {
  std::vector<std::string> found;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (fs::exists(file.string() + suffix)) found.push_back(suffix);
  }
  return found;
}

class ReadOnlyDefaultsStoreTest : public ::testing::Test {
 protected:
  test::TemporaryFolder folder;
  fs::path file = test::databaseFileIn(folder);
};

TEST_F(ReadOnlyDefaultsStoreTest, ReadsWhatTheRunningProgramWritesAndKeepsItsOwnWritesInMemory) {
  SqliteDefaultsStore program(file);
  program.setInteger(25000, "noeda.dailyBaseline");
  program.setData("day one", "noeda.sessions.2026-05-30");
  program.setString("kept", "noeda.removedHere");

  ReadOnlyDefaultsStore reader(file);
  ASSERT_EQ(reader.source(), Source::file) << reader.problem();
  EXPECT_EQ(reader.integerForKey("noeda.dailyBaseline"), 25000);
  // Each read sees the program's latest write, still in its log.
  program.setData("day one, later", "noeda.sessions.2026-05-30");
  EXPECT_EQ(reader.dataForKey("noeda.sessions.2026-05-30"), "day one, later");

  std::vector<std::string> changed;
  const Subscription subscription =
      reader.observeChanges([&](std::string_view key) { changed.emplace_back(key); });
  reader.setInteger(100, "noeda.dailyBaseline");
  reader.removeObjectForKey("noeda.removedHere");
  EXPECT_EQ(reader.integerForKey("noeda.dailyBaseline"), 100);
  EXPECT_FALSE(reader.hasKey("noeda.removedHere"));
  EXPECT_THAT(changed, testing::ElementsAre("noeda.dailyBaseline", "noeda.removedHere"));

  EXPECT_EQ(program.integerForKey("noeda.dailyBaseline"), 25000);
  EXPECT_EQ(program.stringForKey("noeda.removedHere"), "kept");
}

TEST_F(ReadOnlyDefaultsStoreTest, AClosedDatabaseIsReadAloneAndGetsNoCompanions) {
  { SqliteDefaultsStore(file).setBool(true, "noeda.hasLaunchedBefore"); }
  ASSERT_THAT(companionsOf(file), testing::IsEmpty());
  const std::string before = test::readFile(file);
  {
    ReadOnlyDefaultsStore reader(file);
    ASSERT_EQ(reader.source(), Source::file) << reader.problem();
    EXPECT_TRUE(reader.boolForKey("noeda.hasLaunchedBefore"));
    reader.setBool(false, "noeda.hasLaunchedBefore");
  }
  EXPECT_THAT(companionsOf(file), testing::IsEmpty());
  EXPECT_EQ(test::readFile(file), before);
}

TEST_F(ReadOnlyDefaultsStoreTest, AMissingDatabaseIsEmptyAndIsNotCreated) {
  ReadOnlyDefaultsStore reader(file);
  EXPECT_EQ(reader.source(), Source::missing);
  EXPECT_FALSE(reader.hasKey("noeda.dailyBaseline"));
  EXPECT_FALSE(fs::exists(file.parent_path()));

  ReadOnlyDefaultsStore homeless(std::nullopt);
  EXPECT_EQ(homeless.source(), Source::missing);
}

TEST_F(ReadOnlyDefaultsStoreTest, WhatCannotBeReadIsLeftAsItIs) {
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* problem;
  };
  const Case cases[] = {
      {"newer",
       [&] {
         { SqliteDefaultsStore(file).setInteger(1, "noeda.x"); }
         test::RawDatabase(file).exec("PRAGMA user_version = 99");
       },
       "newer version"},
      {"not a database", [&] { folder.write("noeda/defaults.sqlite3", std::string(200, 'x')); },
       "not a database"},
      {"a folder", [&] { fs::create_directories(file); }, "not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file.parent_path());
    c.make();
    const std::string before = fs::is_regular_file(file) ? test::readFile(file) : "";
    {
      ReadOnlyDefaultsStore reader(file);
      EXPECT_EQ(reader.source(), Source::unreadable);
      EXPECT_THAT(reader.problem(), testing::HasSubstr(c.problem));
      EXPECT_FALSE(reader.hasKey("noeda.x"));
    }
    if (fs::is_regular_file(file)) {
      EXPECT_EQ(test::readFile(file), before);
    }
    EXPECT_THAT(companionsOf(file), testing::IsEmpty());
  }
}

// Over a database the program filled, so every read the contract makes
// that this process did not write goes to the file.
struct ReadOnlyFactory {
  test::TemporaryFolder folder;
  std::unique_ptr<DefaultsStore> make() {
    const fs::path file = test::databaseFileIn(folder);
    { SqliteDefaultsStore(file).setString("the program's", "noeda.contract.unrelated"); }
    auto store = std::make_unique<ReadOnlyDefaultsStore>(file);
    EXPECT_EQ(store->source(), ReadOnlyDefaultsStore::Source::file);
    return store;
  }
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(ReadOnly, DefaultsStoreContract, ReadOnlyFactory);
}  // namespace contract

}  // namespace noeda
