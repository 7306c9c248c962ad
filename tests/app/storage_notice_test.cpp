#include "app/storage_notice.h"

#include <gtest/gtest.h>

#include <string>

namespace noeda {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(StorageNoticeTest, NothingToTellWhenTheFileIsWritten) {
  EXPECT_FALSE(storageNotice({DefaultsPersistence::persistent, DefaultsStorageProblem::none,
                              "/home/u/.local/share/noeda/defaults.sqlite3", ""}));
}

TEST(StorageNoticeTest, SaysWhyAndWhereTheFileIs) {
  struct Case {
    DefaultsPersistence persistence;
    DefaultsStorageProblem problem;
    const char* because;
  };
  const Case cases[] = {
      {DefaultsPersistence::readOnly, DefaultsStorageProblem::notWritable, "is read-only"},
      {DefaultsPersistence::readOnly, DefaultsStorageProblem::busy, "busy"},
      {DefaultsPersistence::readOnly, DefaultsStorageProblem::newerVersion, "newer version"},
      {DefaultsPersistence::inMemory, DefaultsStorageProblem::fileUnusable, "cannot be opened"},
      {DefaultsPersistence::inMemory, DefaultsStorageProblem::damaged, "damaged"},
      {DefaultsPersistence::pending, DefaultsStorageProblem::full, "no room left on the disk"},
      {DefaultsPersistence::pending, DefaultsStorageProblem::writeFailed, "reported an error"},
  };
  const std::string file = "/home/u/.local/share/noeda/defaults.sqlite3";
  for (const Case& c : cases) {
    const auto notice = storageNotice({c.persistence, c.problem, file, "EROFS"});
    ASSERT_TRUE(notice) << c.because;
    EXPECT_EQ(notice->identifier, storageNoticeIdentifier);
    EXPECT_EQ(notice->title, "Noeda is not saving today's count");
    EXPECT_TRUE(contains(notice->body, file)) << notice->body;
    EXPECT_TRUE(contains(notice->body, c.because)) << notice->body;
    EXPECT_FALSE(notice->trigger);
  }
  // Read-only still shows the earlier days; in memory shows none; what is
  // pending is saved later, unless Noeda quits first.
  EXPECT_TRUE(contains(
      storageNotice({DefaultsPersistence::readOnly, DefaultsStorageProblem::notWritable, file, ""})
          ->body,
      "Earlier days are shown"));
  EXPECT_EQ(
      storageNotice({DefaultsPersistence::pending, DefaultsStorageProblem::full, file, ""})->body,
      "There is no room left on the disk to write " + file +
          ". Noeda keeps today's count and changed settings meanwhile and saves them as "
          "soon as it can; quitting before then loses them.");
}

TEST(StorageNoticeTest, NamesTheFolderWhenItIsTheFolderThatFails) {
  const auto folder =
      storageNotice({DefaultsPersistence::inMemory, DefaultsStorageProblem::folderUnusable,
                     "/home/u/.local/share/noeda/defaults.sqlite3", ""});
  ASSERT_TRUE(folder);
  EXPECT_TRUE(contains(folder->body, "The folder /home/u/.local/share/noeda cannot be made"));

  const auto noHome = storageNotice(
      {DefaultsPersistence::inMemory, DefaultsStorageProblem::noHomeFolder, std::nullopt, ""});
  ASSERT_TRUE(noHome);
  EXPECT_TRUE(contains(noHome->body, "No home folder is known")) << noHome->body;
}

}  // namespace
}  // namespace noeda
