#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kill_burst.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "raw_database.h"
#include "test_folder.h"

extern char** environ;

namespace noeda {
namespace {

using testing::BurstMode;
using testing::burstWrite;

struct KilledRun {
  int run;
  BurstMode mode;
  int reported;  // writes 0 .. reported-1 were announced on the pipe
};

// Starts the helper, lets it write for `delay`, kills it with SIGKILL and
// returns the indices it reported.
std::vector<int> runAndKill(const std::filesystem::path& file, int run, BurstMode mode,
                            std::chrono::milliseconds delay) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe";
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::string helper = NOEDA_KILL_HELPER;
  std::string path = file.string();
  std::string runText = std::to_string(run);
  std::string modeText = mode == BurstMode::big ? "big" : "mixed";
  char* argv[] = {helper.data(), path.data(), runText.data(), modeText.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    ADD_FAILURE() << "cannot start " << helper;
    return {};
  }

  // Keep the pipe drained so the helper never blocks on it.
  std::string output;
  char buffer[65536];
  bool open = true;
  const auto deadline = std::chrono::steady_clock::now() + delay;
  while (open) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd readable{fds[0], POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(left.count())) > 0) {
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) open = false;
      if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
    }
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the helper ended on its own, status " << status;

  std::vector<int> reported;
  std::size_t start = 0;
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    reported.push_back(std::stoi(output.substr(start, end - start)));
  }
  return reported;
}

void expectRunSurvived(const SqliteDefaultsStore& store, const KilledRun& killed) {
  // The write in flight at the kill may or may not have landed.
  const auto inFlight = burstWrite(killed.mode, killed.run, killed.reported);
  std::map<std::string, int> lastToSlot;
  for (int index = 0; index < killed.reported; ++index) {
    const auto write = burstWrite(killed.mode, killed.run, index);
    if (write.overwritesSlot) {
      lastToSlot[write.key] = index;
    } else {
      EXPECT_TRUE(testing::storeHolds(store, write)) << "lost write " << index << " " << write.key;
    }
  }
  for (const auto& [key, last] : lastToSlot) {
    const auto data = store.dataForKey(key);
    ASSERT_TRUE(data) << key;
    const auto writtenBy = testing::burstDataIndex(*data);
    ASSERT_TRUE(writtenBy) << key;
    const bool expected =
        *writtenBy == last || (inFlight.key == key && *writtenBy == killed.reported);
    EXPECT_TRUE(expected) << key << " holds write " << *writtenBy << ", last reported " << last;
    EXPECT_EQ(*data, burstWrite(killed.mode, killed.run, *writtenBy).bytes) << key;
  }
}

TEST(SqliteKillTest, EveryReportedWriteSurvivesSigkill) {
  testing::TestFolder folder;
  const auto file = folder.databaseFile();
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMs(3, 250);

  std::vector<KilledRun> runs;
  int totalReported = 0;
  for (int run = 0; run < 8; ++run) {
    const BurstMode mode = run % 2 == 0 ? BurstMode::mixed : BurstMode::big;
    const std::chrono::milliseconds delay(delayMs(random));
    SCOPED_TRACE("run " + std::to_string(run) + " killed after " + std::to_string(delay.count()) +
                 " ms");
    const auto reported = runAndKill(file, run, mode, delay);
    for (std::size_t i = 0; i < reported.size(); ++i) ASSERT_EQ(reported[i], static_cast<int>(i));
    runs.push_back({run, mode, static_cast<int>(reported.size())});
    totalReported += static_cast<int>(reported.size());

    {
      SqliteDefaultsStore store(file);
      ASSERT_TRUE(store.isPersistent());
      for (const auto& killed : runs) expectRunSurvived(store, killed);
    }
    testing::RawDatabase raw(file);
    EXPECT_EQ(raw.query("PRAGMA integrity_check"), "ok");
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
      EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos);
    }
  }
  EXPECT_GT(totalReported, 0);
}

}  // namespace
}  // namespace noeda
