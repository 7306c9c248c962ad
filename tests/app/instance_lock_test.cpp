#include "app/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/scoped_environment.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

using Outcome = InstanceLock::Outcome;
using test::TemporaryFolder;

TEST(InstanceLockTest, OneHolderUntilItGoes) {
  const TemporaryFolder folder;
  const auto data = folder.path() / "data" / "noeda";  // made on the way, private
  {
    const InstanceLock first = InstanceLock::acquire({data});
    ASSERT_EQ(first.outcome(), Outcome::acquired);
    EXPECT_EQ(first.file(), data / "noeda.lock");
    struct stat info {};
    ASSERT_EQ(::stat(data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Another open of the file is another holder, as another process is.
    const InstanceLock second = InstanceLock::acquire({data, folder.path()});
    EXPECT_EQ(second.outcome(), Outcome::heldByAnother);
    EXPECT_EQ(second.file(), data / "noeda.lock");

    // So is another process.
    const pid_t child = ::fork();
    if (child == 0) {
      const InstanceLock inChild = InstanceLock::acquire({data});
      ::_exit(inChild.outcome() == Outcome::heldByAnother ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(InstanceLock::acquire({data}).outcome(), Outcome::acquired);
}

TEST(InstanceLockTest, FallsBackWhenTheDataFolderTakesNoFileAndRefusesLinks) {
  const TemporaryFolder folder;
  const auto notAFolder = folder.write("data", "a file where the folder would be");
  const auto runtime = folder.path() / "runtime";
  std::filesystem::create_directory(runtime);

  const InstanceLock lock = InstanceLock::acquire({notAFolder / "noeda", runtime});
  EXPECT_EQ(lock.outcome(), Outcome::acquired);
  EXPECT_EQ(lock.file(), runtime / "noeda.lock");

  // A lock file that is a link could be anyone's file: not taken.
  const auto linked = folder.path() / "linked";
  std::filesystem::create_directory(linked);
  std::filesystem::create_symlink(runtime / "noeda.lock", linked / "noeda.lock");
  EXPECT_EQ(InstanceLock::acquire({linked}).outcome(), Outcome::unavailable);
  EXPECT_EQ(InstanceLock::acquire({}).outcome(), Outcome::unavailable);
}

TEST(InstanceLockTest, UserFoldersAreTheDataFolderThenTheRuntimeFolder) {
  test::ScopedEnvironment environment;
  environment.set("XDG_DATA_HOME", "/data/home");
  environment.set("XDG_RUNTIME_DIR", "/run/user/1000");
  EXPECT_EQ(InstanceLock::userFolders(),
            (std::vector<std::filesystem::path>{"/data/home/noeda", "/run/user/1000"}));
  environment.set("XDG_RUNTIME_DIR", "relative");
  EXPECT_EQ(InstanceLock::userFolders(), (std::vector<std::filesystem::path>{"/data/home/noeda"}));
}

}  // namespace
}  // namespace noeda
