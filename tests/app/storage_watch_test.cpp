#include "app/storage_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "alerts/recording_notification_center.h"
#include "app/storage_notice.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "runtime/manual_scheduler.h"
#include "support/file_size_limit.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class StorageWatchTest : public ::testing::Test {
 protected:
  test::TemporaryFolder folder;
  std::filesystem::path file = folder.path() / "noeda" / "defaults.sqlite3";
  ManualScheduler scheduler{TimePoint{}};
  test::RecordingNotificationCenter notifications;
  test::FileSizeLimit noRoom;
  int changes = 0;
};

TEST_F(StorageWatchTest, TellsOnceAndOffersTheKeptValuesToTheFileUntilItTakesThem) {
  SqliteDefaultsStore defaults(file);
  StorageWatch watch(scheduler, defaults, notifications, [this] { ++changes; });
  watch.start();
  scheduler.runUntilIdle();
  EXPECT_TRUE(notifications.added().empty());

  noRoom.begin();
  defaults.setInteger(1, "noeda.recovery.today");
  defaults.setInteger(2, "noeda.recovery.today");
  scheduler.advance(StorageWatch::retryInterval);
  scheduler.advance(StorageWatch::retryInterval);
  EXPECT_FALSE(defaults.isPersistent());
  ASSERT_EQ(notifications.added().size(), 1u);
  const NotificationRequest notice = notifications.added()[0];
  EXPECT_EQ(notice.identifier, storageNoticeIdentifier);
  EXPECT_EQ(notice.title, "Noeda is not saving today's count");
  EXPECT_TRUE(contains(notice.body, "There is no room left on the disk to write " + file.string()))
      << notice.body;
  EXPECT_TRUE(contains(notice.body, "saves them as soon as it can")) << notice.body;
  EXPECT_EQ(changes, 1);

  // Room again: the next retry writes them, with nothing more to say.
  noRoom.end();
  scheduler.advance(StorageWatch::retryInterval);
  EXPECT_TRUE(defaults.isPersistent());
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(notifications.added().size(), 1u);

  // The disk fills again later the same run: the user has heard it once.
  noRoom.begin();
  defaults.setInteger(3, "noeda.recovery.today");
  scheduler.runUntilIdle();
  noRoom.end();
  scheduler.advance(StorageWatch::retryInterval);
  EXPECT_TRUE(defaults.isPersistent());
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(notifications.added().size(), 1u);

  // With the file taking writes, no retries are left running.
  defaults.setInteger(4, "noeda.recovery.today");
  scheduler.advance(StorageWatch::retryInterval * 4);
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(SqliteDefaultsStore(file).integerForKey("noeda.recovery.today"), 4);
}

TEST_F(StorageWatchTest, AStoreThatKeepsNothingIsToldAtStartOnly) {
  test::writeFile(folder.path() / "noeda", "a file where the folder should be");
  SqliteDefaultsStore defaults(file);
  StorageWatch watch(scheduler, defaults, notifications, [this] { ++changes; });
  watch.start();
  defaults.setInteger(1, "noeda.recovery.today");
  scheduler.advance(StorageWatch::retryInterval * 3);
  ASSERT_EQ(notifications.added().size(), 1u);
  EXPECT_TRUE(contains(notifications.added()[0].body, "last only until Noeda quits"))
      << notifications.added()[0].body;
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace noeda
