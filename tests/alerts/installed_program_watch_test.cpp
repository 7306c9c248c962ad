#include "alerts/installed_program_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "runtime/manual_scheduler.h"
#include "runtime/published.h"

namespace noeda {
namespace {

constexpr const char* kProgram = "/usr/bin/noeda";

struct FakeFiles final : FileIdentityReader {
  std::optional<FileIdentity> identify(const std::string& path) override {
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
  std::map<std::string, FileIdentity> files{{kProgram, {.device = 1, .inode = 10, .size = 100}}};
};

class InstalledProgramWatchTest : public ::testing::Test {
 protected:
  std::unique_ptr<InstalledProgramWatch> makeWatch(
      std::optional<std::string> program = std::string(kProgram)) {
    return std::make_unique<InstalledProgramWatch>(scheduler, packageOpened, files,
                                                   std::move(program), [this] { ++restarts; });
  }
  // What dpkg does: the new file renamed over the old one.
  void replaceProgram() { files.files[kProgram] = {.device = 1, .inode = 11, .size = 100}; }

  ManualScheduler scheduler{std::chrono::sys_days{std::chrono::year{2026} / 3 / 10}};
  Published<bool> packageOpened{false};
  FakeFiles files;
  int restarts = 0;
};

TEST_F(InstalledProgramWatchTest, AReplacedProgramIsRestartedOnceAfterItSettles) {
  const auto watch = makeWatch();
  packageOpened = true;
  scheduler.advance(Seconds(30));
  EXPECT_EQ(restarts, 0) << "the program has not changed";

  replaceProgram();
  scheduler.advance(InstalledProgramWatch::pollInterval);
  EXPECT_EQ(restarts, 0) << "restarted before the installer settled";
  scheduler.advance(InstalledProgramWatch::settleTime + InstalledProgramWatch::pollInterval);
  EXPECT_EQ(restarts, 1);

  files.files[kProgram].size = 200;  // written again
  scheduler.advance(Seconds(60));
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(scheduler.quitRequests(), 0u) << "the restart is the delegate's to do";
}

TEST_F(InstalledProgramWatchTest, TheNewFileMustStayTheSameBeforeTheRestart) {
  const auto watch = makeWatch();
  packageOpened = true;
  // A moment with nothing there, then a file that keeps growing.
  files.files.erase(kProgram);
  scheduler.advance(Seconds(5));
  for (std::uint64_t size = 1; size <= 6; ++size) {
    files.files[kProgram] = {.device = 1, .inode = 12, .size = size};
    scheduler.advance(InstalledProgramWatch::pollInterval);
  }
  EXPECT_EQ(restarts, 0);
  scheduler.advance(InstalledProgramWatch::settleTime + InstalledProgramWatch::pollInterval);
  EXPECT_EQ(restarts, 1);
}

TEST_F(InstalledProgramWatchTest, OnlyAnOpenedUpdateWithAKnownProgramArmsIt) {
  {
    const auto watch = makeWatch();
    replaceProgram();  // e.g. the user upgraded by hand, with no update opened
    scheduler.advance(Seconds(30));
    EXPECT_EQ(restarts, 0);
  }
  {
    files = FakeFiles{};
    const auto watch = makeWatch(std::nullopt);
    packageOpened = true;
    replaceProgram();
    scheduler.advance(Seconds(30));
    EXPECT_EQ(restarts, 0);
  }
  {
    // Made after the package was opened, it watches from its own start.
    files = FakeFiles{};
    const auto watch = makeWatch();
    replaceProgram();
    scheduler.advance(Seconds(30));
    EXPECT_EQ(restarts, 1);
  }
}

}  // namespace
}  // namespace noeda
