#include "runtime/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/small_file_system.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> list;
  for (const auto& entry : fs::directory_iterator(folder)) {
    list.push_back(entry.path().filename().string());
  }
  std::sort(list.begin(), list.end());
  return list;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  std::vector<std::string> names() const { return namesIn(folder); }

  const test::TemporaryFolder temporary;
  const fs::path folder = temporary.path();
};

TEST_F(AtomicFileTest, NewFileGetsEveryByteAndTheUsualPermissions) {
  // Several megabytes of every byte value, NULs included, take more than
  // one write on most systems.
  std::string contents;
  for (int i = 0; i < 3 * 1024 * 1024; ++i) contents += static_cast<char>(i % 251);
  const mode_t previous = ::umask(027);
  const bool written = writeFileAtomically((folder / "new.csv").string(), contents);
  ::umask(previous);

  ASSERT_TRUE(written);
  EXPECT_EQ(readFile(folder / "new.csv"), contents);
  struct stat info {};
  ASSERT_EQ(::stat((folder / "new.csv").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);  // 0666 under the umask, not a private 0600
  EXPECT_EQ(names(), std::vector<std::string>{"new.csv"});
}

TEST_F(AtomicFileTest, ReplacesTheFileAndKeepsItsNeighbours) {
  writeFile(folder / "history.csv", "old contents that are longer than the new ones");
  writeFile(folder / "other.txt", "untouched");
  ASSERT_TRUE(writeFileAtomically((folder / "history.csv").string(), "new"));
  EXPECT_EQ(readFile(folder / "history.csv"), "new");
  EXPECT_EQ(readFile(folder / "other.txt"), "untouched");
  EXPECT_EQ(names(), (std::vector<std::string>{"history.csv", "other.txt"}));

  ASSERT_TRUE(writeFileAtomically((folder / "history.csv").string(), ""));
  EXPECT_EQ(readFile(folder / "history.csv"), "");
}

TEST_F(AtomicFileTest, TheLongestNameTheFolderAllows) {
  const std::string name(255, 'n');
  ASSERT_TRUE(writeFileAtomically((folder / name).string(), "x"));
  EXPECT_EQ(readFile(folder / name), "x");
  EXPECT_EQ(names(), std::vector<std::string>{name});
}

TEST_F(AtomicFileTest, ABareNameIsWrittenInTheWorkingFolder) {
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  const bool written = writeFileAtomically("bare.csv", "x");
  fs::current_path(previous);
  ASSERT_TRUE(written);
  EXPECT_EQ(readFile(folder / "bare.csv"), "x");
  EXPECT_EQ(names(), std::vector<std::string>{"bare.csv"});
}

TEST_F(AtomicFileTest, AFailedStepLeavesTheFolderAsItWas) {
  // Tests may run as root, for whom no folder is read-only: a target that
  // is a folder makes the last step, the rename, fail instead.
  fs::create_directory(folder / "taken");
  writeFile(folder / "taken" / "inside.txt", "kept");
  writeFile(folder / "other.txt", "untouched");

  EXPECT_FALSE(writeFileAtomically((folder / "taken").string(), "new"));
  EXPECT_FALSE(writeFileAtomically((folder / "missing" / "a.csv").string(), "new"));
  EXPECT_FALSE(writeFileAtomically((folder / "other.txt" / "a.csv").string(), "new"));

  EXPECT_EQ(names(), (std::vector<std::string>{"other.txt", "taken"}));
  EXPECT_EQ(readFile(folder / "taken" / "inside.txt"), "kept");
  EXPECT_EQ(readFile(folder / "other.txt"), "untouched");
}

TEST_F(AtomicFileTest, WithoutRoomTheOldFileStaysWholeAndNoPartIsLeft) {
  struct Case {
    std::string name;
    fs::path folder;
    int error;
    std::function<void()> begin;
    std::function<void()> end;
  };
  std::vector<Case> cases;
  std::string whyNot;
  const auto disk = test::SmallFileSystem::mount(1024 * 1024, &whyNot);
  if (disk) {
    fs::create_directory(disk->folder() / "exports");
    cases.push_back({"a full disk", disk->folder() / "exports", ENOSPC, [&] { disk->fill(); },
                     [&] { disk->release(); }});
  } else {
    std::printf("skipped \"a full disk\": %s\n", whyNot.c_str());
  }
  test::FileSizeLimit limit;
  cases.push_back(
      {"a file size limit", folder, EFBIG, [&] { limit.begin(); }, [&] { limit.end(); }});

  const std::string longer(256 * 1024, 'n');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(c.folder / "history.csv", "the old history");
    c.begin();
    const bool written = writeFileAtomically((c.folder / "history.csv").string(), longer);
    const int error = errno;
    c.end();

    EXPECT_FALSE(written);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(readFile(c.folder / "history.csv"), "the old history");
    EXPECT_EQ(namesIn(c.folder), std::vector<std::string>{"history.csv"});
    ASSERT_TRUE(writeFileAtomically((c.folder / "history.csv").string(), longer));
    EXPECT_EQ(readFile(c.folder / "history.csv"), longer);
  }
}

}  // namespace
}  // namespace noeda
