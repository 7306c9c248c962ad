#include "platform/posix/find_executable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temporary_folder.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;

class FindExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root / "first");
    fs::create_directories(root / "second");
    fs::create_directories(root / "second" / "tool.d");
    makeFile(root / "first" / "tool", 0644);  // not executable
    makeFile(root / "second" / "tool", 0755);
    makeFile(root / "preferred", 0755);
    makeFile(root / "plain", 0644);
  }

  static void makeFile(const fs::path& path, mode_t mode) {
    std::ofstream(path) << "#!/bin/sh\n";
    ::chmod(path.c_str(), mode);
  }

  const test::TemporaryFolder folder;
  const fs::path root = folder.path();
};

TEST_F(FindExecutableTest, PrefersTheGivenPathThenSearchesThePath) {
  const std::string first = (root / "first").string();
  const std::string second = (root / "second").string();
  const std::string searchPath = first + ":" + second;
  const std::string found = (root / "second" / "tool").string();

  EXPECT_EQ(findExecutable((root / "preferred").string(), "tool", searchPath),
            (root / "preferred").string());
  // Not executable, missing, or a folder: the search decides.
  EXPECT_EQ(findExecutable((root / "plain").string(), "tool", searchPath), found);
  EXPECT_EQ(findExecutable((root / "missing").string(), "tool", searchPath), found);
  EXPECT_EQ(findExecutable(root.string(), "tool", searchPath), found);
  EXPECT_EQ(findExecutable("", "tool", searchPath), found);
  // A folder of that name on the path is skipped.
  EXPECT_EQ(findExecutable("", "tool.d", searchPath), std::nullopt);
  EXPECT_EQ(findExecutable("", "absent", searchPath), std::nullopt);
}

TEST_F(FindExecutableTest, SearchesOnlyAbsoluteFoldersAndPlainNames) {
  ASSERT_EQ(::chdir((root / "second").c_str()), 0);
  // Empty and relative entries would mean the current folder.
  EXPECT_EQ(findExecutable("", "tool", std::string(":.:second")), std::nullopt);
  EXPECT_EQ(findExecutable("", "tool", std::string("")), std::nullopt);
  // A name must not reach outside the search folders.
  EXPECT_EQ(findExecutable("", "second/tool", root.string()), std::nullopt);
  EXPECT_EQ(findExecutable("", "../second/tool", (root / "first").string()), std::nullopt);
  ASSERT_EQ(::chdir("/"), 0);
}

TEST(FindExecutable, UsesThisProcessPath) {
  const auto shell = findExecutable("/nonexistent/sh", "sh");
  ASSERT_TRUE(shell.has_value());
  EXPECT_EQ(::access(shell->c_str(), X_OK), 0);
  EXPECT_EQ(findExecutable("/bin/sh", "no-such-program-noeda"), "/bin/sh");
}

}  // namespace
}  // namespace noeda
