#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database_file.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "raw_database.h"
#include "support/file_size_limit.h"
#include "support/small_file_system.h"

// The file stops taking writes while the program runs: its disk fills up, a
// file size limit is reached, another program holds it. Nothing written is
// lost: it is kept in memory, read back, and reaches the file once the file
// takes writes again; what the file held meanwhile stays as it was.

namespace noeda {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

constexpr std::uint64_t MiB = 1024 * 1024;

// About a busy day of sessions.
std::string dayOf(char c) { return std::string(190 * 1024, c); }

// One way for the file to stop taking writes, and to take them again.
struct Fault {
  std::string name;
  DefaultsStorageProblem problem;
  fs::path file;
  std::function<void()> begin;
  std::function<void()> end;
};

class SqliteWriteFaultsTest : public ::testing::Test {
 protected:
  // Every fault this machine can make, each with a file of its own. A full
  // disk needs a small file system of its own, which needs a mount.
  std::vector<Fault> faults() {
    std::vector<Fault> list;
    std::string whyNot;
    smallDisk = test::SmallFileSystem::mount(4 * MiB, &whyNot);
    if (smallDisk) {
      list.push_back({"a full disk", DefaultsStorageProblem::full,
                      smallDisk->folder() / "noeda" / "defaults.sqlite3",
                      [this] { smallDisk->fill(); }, [this] { smallDisk->release(); }});
    } else {
      std::printf("skipped \"a full disk\": %s\n", whyNot.c_str());
    }
    list.push_back({"a file size limit", DefaultsStorageProblem::full,
                    folder.path() / "limited" / "defaults.sqlite3", [this] { limit.begin(); },
                    [this] { limit.end(); }});
    // Past the store's wait of a second for each write.
    const fs::path held = folder.path() / "held" / "defaults.sqlite3";
    list.push_back({"another program holding the file", DefaultsStorageProblem::busy, held,
                    [this, held] {
                      other = std::make_unique<test::RawDatabase>(held);
                      other->exec("BEGIN EXCLUSIVE");
                    },
                    [this] {
                      other->exec("COMMIT");
                      other.reset();
                    }});
    return list;
  }

  // A day and a half of history, the way the program leaves it.
  static void makeHistory(const fs::path& file) {
    SqliteDefaultsStore store(file);
    ASSERT_TRUE(store.isPersistent());
    store.setData(dayOf('y'), "noeda.sessions.yesterday");
    store.setData(dayOf('m'), "noeda.sessions.today");
    store.setInteger(5, "noeda.recovery.today");
    store.setString("old", "noeda.notif.thresholdFiredDate");
  }

  // What this session writes while the file takes nothing.
  static void writeTheAfternoon(SqliteDefaultsStore& store) {
    store.setData(dayOf('a'), "noeda.sessions.today");
    store.setInteger(7, "noeda.recovery.today");
    store.removeObjectForKey("noeda.notif.thresholdFiredDate");
  }

  static void expectTheAfternoon(const SqliteDefaultsStore& store) {
    EXPECT_EQ(store.dataForKey("noeda.sessions.yesterday"), dayOf('y'));
    EXPECT_EQ(store.dataForKey("noeda.sessions.today"), dayOf('a'));
    EXPECT_EQ(store.integerForKey("noeda.recovery.today"), 7);
    EXPECT_FALSE(store.hasKey("noeda.notif.thresholdFiredDate"));
  }

  static void expectTheMorning(const fs::path& file) {
    SqliteDefaultsStore store(file);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(store.dataForKey("noeda.sessions.yesterday"), dayOf('y'));
    EXPECT_EQ(store.dataForKey("noeda.sessions.today"), dayOf('m'));
    EXPECT_EQ(store.integerForKey("noeda.recovery.today"), 5);
    EXPECT_EQ(store.stringForKey("noeda.notif.thresholdFiredDate"), "old");
  }

  static void expectIntact(const fs::path& file) {
    test::RawDatabase raw(file);
    EXPECT_EQ(raw.query("PRAGMA integrity_check"), "ok");
  }

  test::TemporaryFolder folder;
  std::unique_ptr<test::SmallFileSystem> smallDisk;
  test::FileSizeLimit limit;
  std::unique_ptr<test::RawDatabase> other;
};

TEST_F(SqliteWriteFaultsTest, WritesTheFileDoesNotTakeAreKeptAndReachItOnceItDoes) {
  for (const Fault& fault : faults()) {
    SCOPED_TRACE(fault.name);
    makeHistory(fault.file);
    SqliteDefaultsStore store(fault.file);
    int storageChanges = 0;
    const Subscription storageWatch = store.observeStorage([&] { ++storageChanges; });
    std::vector<std::string> heard;
    const Subscription keyWatch =
        store.observeChanges([&](std::string_view key) { heard.emplace_back(key); });

    fault.begin();
    writeTheAfternoon(store);
    const bool tookThemWhileFaulty = store.retryPendingWrites();
    const DefaultsStorage during = store.storage();
    fault.end();

    EXPECT_FALSE(tookThemWhileFaulty);
    EXPECT_EQ(during.persistence, DefaultsPersistence::pending);
    EXPECT_EQ(during.problem, fault.problem) << during.detail;
    EXPECT_EQ(during.file, fault.file);
    EXPECT_FALSE(store.isPersistent());
    // Told once, not at every write; every write is announced as usual.
    EXPECT_EQ(storageChanges, 1);
    EXPECT_THAT(heard, ElementsAre("noeda.sessions.today", "noeda.recovery.today",
                                   "noeda.notif.thresholdFiredDate"));
    expectTheAfternoon(store);

    EXPECT_TRUE(store.retryPendingWrites());
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(store.storage().problem, DefaultsStorageProblem::none);
    EXPECT_EQ(storageChanges, 2);
    // Written straight to the file again from here on.
    store.setInteger(8, "noeda.recovery.today");
    EXPECT_TRUE(store.isPersistent());

    SqliteDefaultsStore reopened(fault.file);
    EXPECT_TRUE(reopened.isPersistent());
    EXPECT_EQ(reopened.dataForKey("noeda.sessions.today"), dayOf('a'));
    EXPECT_EQ(reopened.integerForKey("noeda.recovery.today"), 8);
    EXPECT_FALSE(reopened.hasKey("noeda.notif.thresholdFiredDate"));
    expectIntact(fault.file);
  }
}

TEST_F(SqliteWriteFaultsTest, ClosingWritesWhatIsKeptOrLeavesTheFileAsItWas) {
  for (const Fault& fault : faults()) {
    SCOPED_TRACE(fault.name);
    fs::remove_all(fault.file.parent_path());
    makeHistory(fault.file);
    {
      // Still faulty at the end: the file keeps what it had, whole.
      SqliteDefaultsStore store(fault.file);
      fault.begin();
      writeTheAfternoon(store);
    }
    fault.end();
    expectTheMorning(fault.file);
    expectIntact(fault.file);

    {
      // Room again before the end, with no retry in between.
      SqliteDefaultsStore store(fault.file);
      fault.begin();
      writeTheAfternoon(store);
      fault.end();
    }
    SqliteDefaultsStore reopened(fault.file);
    expectTheAfternoon(reopened);
    expectIntact(fault.file);
  }
}

TEST_F(SqliteWriteFaultsTest, AStoreStartedOnAFullDiskUsesTheFileOnceThereIsRoom) {
  std::string whyNot;
  const auto disk = test::SmallFileSystem::mount(4 * MiB, &whyNot);
  if (!disk) GTEST_SKIP() << "needs a small file system of its own: " << whyNot;
  struct Case {
    const char* name;
    bool withHistory;
  };
  for (const Case& c : {Case{"a file with history", true}, Case{"no file yet", false}}) {
    SCOPED_TRACE(c.name);
    const fs::path file = disk->folder() / c.name / "defaults.sqlite3";
    if (c.withHistory) makeHistory(file);
    disk->fill();
    {
      SqliteDefaultsStore store(file);
      const DefaultsStorage storage = store.storage();
      EXPECT_EQ(storage.persistence, DefaultsPersistence::pending) << storage.detail;
      EXPECT_EQ(storage.problem, DefaultsStorageProblem::full);
      EXPECT_EQ(store.dataForKey("noeda.sessions.yesterday"),
                c.withHistory ? std::optional(dayOf('y')) : std::nullopt);
      int storageChanges = 0;
      const Subscription watch = store.observeStorage([&] { ++storageChanges; });
      store.setData(dayOf('a'), "noeda.sessions.today");
      store.setBool(true, "noeda.hasLaunchedBefore");
      EXPECT_FALSE(store.retryPendingWrites());
      EXPECT_EQ(store.dataForKey("noeda.sessions.today"), dayOf('a'));
      EXPECT_EQ(storageChanges, 0);

      disk->release();
      EXPECT_TRUE(store.retryPendingWrites());
      EXPECT_EQ(storageChanges, 1);
      store.setInteger(9, "noeda.recovery.today");
      EXPECT_TRUE(store.isPersistent());
    }
    SqliteDefaultsStore reopened(file);
    EXPECT_TRUE(reopened.isPersistent());
    EXPECT_EQ(reopened.dataForKey("noeda.sessions.yesterday"),
              c.withHistory ? std::optional(dayOf('y')) : std::nullopt);
    EXPECT_EQ(reopened.dataForKey("noeda.sessions.today"), dayOf('a'));
    EXPECT_TRUE(reopened.boolForKey("noeda.hasLaunchedBefore"));
    EXPECT_EQ(reopened.integerForKey("noeda.recovery.today"), 9);
    expectIntact(file);
  }
}

}  // namespace
}  // namespace noeda
