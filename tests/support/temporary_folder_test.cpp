#include "support/temporary_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "support/scoped_environment.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;

std::string withProcess(const std::string& name) { return name + "-" + std::to_string(::getpid()); }

// Points TMPDIR elsewhere for as long as it lives.
class TemporaryRoot {
 public:
  explicit TemporaryRoot(const fs::path& root) { environment_.set("TMPDIR", root.c_str()); }

 private:
  test::ScopedEnvironment environment_;
};

TEST(TemporaryFolderTest, IsNamedAfterTheRunningTestAndThisProcess) {
  const TemporaryFolder outer;
  const TemporaryRoot root(outer.path());
  const TemporaryFolder folder;
  const TemporaryFolder home("home");
  EXPECT_EQ(folder.path().parent_path(), outer.path());
  EXPECT_EQ(folder.path().filename(),
            withProcess("noeda-TemporaryFolderTest.IsNamedAfterTheRunningTestAndThisProcess"));
  EXPECT_EQ(home.path().filename(),
            withProcess("noeda-TemporaryFolderTest.IsNamedAfterTheRunningTestAndThisProcess-home"));
  EXPECT_TRUE(fs::is_directory(folder.path()));
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(TemporaryFolderTest, TwoFoldersOfOneTestAreTwoFolders) {
  const TemporaryFolder first;
  const TemporaryFolder second;
  EXPECT_NE(first.path(), second.path());
  EXPECT_EQ(second.path().filename(), first.path().filename().string() + "-2");
}

TEST(TemporaryFolderTest, APurposeNamesItInsteadOfTheTest) {
  const TemporaryFolder outer;
  const TemporaryRoot root(outer.path());
  const TemporaryFolder bus = TemporaryFolder::forPurpose("bus");
  EXPECT_EQ(bus.path(), outer.path() / withProcess("noeda-bus"));
  EXPECT_TRUE(fs::is_directory(bus.path()));
}

TEST(TemporaryFolderTest, WhatAnEarlierProcessLeftIsEmptiedFirst) {
  const TemporaryFolder outer;
  const TemporaryRoot root(outer.path());
  const fs::path leftover = outer.path() / withProcess("noeda-left");
  fs::create_directories(leftover / "inside");
  test::writeFile(leftover / "inside" / "old.txt", "old");
  ::chmod((leftover / "inside").c_str(), 0500);

  const TemporaryFolder folder = TemporaryFolder::forPurpose("left");
  EXPECT_EQ(folder.path(), leftover);
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(TemporaryFolderTest, GoesWithEverythingInItEvenWhatWasMadeReadOnlyOrGivenAway) {
  const TemporaryFolder outside("outside");
  const fs::path kept = outside.write("shared/kept.txt", "kept");
  ::chmod(kept.parent_path().c_str(), 0500);
  fs::path path;
  {
    const TemporaryFolder folder;
    path = folder.path();
    const fs::path locked = folder.write("a/b/locked.txt", "x").parent_path();
    ::chmod((locked / "locked.txt").c_str(), 0400);
    ::chmod(locked.c_str(), 0);
    ::chmod((folder.path() / "a").c_str(), 0500);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown((folder.path() / "a").c_str(), 65534, 65534), 0);
    }
    // A link out of the folder goes, not what it points to.
    fs::create_directory_symlink(kept.parent_path(), folder.path() / "link");
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  EXPECT_EQ(test::readFile(kept), "kept");
  struct stat info {};
  ASSERT_EQ(::stat(kept.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0500u);
}

TEST(TemporaryFolderTest, AMovedFolderIsRemovedOnceByItsNewOwner) {
  fs::path path;
  {
    TemporaryFolder first;
    path = first.path();
    const TemporaryFolder second(std::move(first));
    EXPECT_EQ(second.path(), path);
    EXPECT_TRUE(first.path().empty());
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(TemporaryFolderTest, FilesKeepEveryByte) {
  const TemporaryFolder folder;
  const std::string bytes("a\0b\r\n\xff", 6);
  const fs::path file = folder.write("deep/inside/file", bytes);
  EXPECT_EQ(file, folder.path() / "deep" / "inside" / "file");
  EXPECT_EQ(test::readFile(file), bytes);
  test::writeFile(file, "c");
  EXPECT_EQ(test::readFile(file), "c");
  EXPECT_EQ(test::readFile(folder.path() / "missing"), "");
}

class TemporaryFolderNameTest : public ::testing::TestWithParam<int> {};

TEST_P(TemporaryFolderNameTest, ASlashInTheTestNameBecomesOneFileName) {
  const TemporaryFolder folder;
  EXPECT_EQ(folder.path().filename(), withProcess("noeda-Slashed_TemporaryFolderNameTest."
                                                  "ASlashInTheTestNameBecomesOneFileName_0"));
  EXPECT_TRUE(fs::is_directory(folder.path()));
}

INSTANTIATE_TEST_SUITE_P(Slashed, TemporaryFolderNameTest, ::testing::Values(7));

}  // namespace
}  // namespace noeda
