#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "database_file.h"
#include "kill_burst.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "raw_database.h"
#include "support/child_process.h"

namespace noeda {
namespace {

using test::BurstMode;
using test::burstWrite;

struct KilledRun {
  int run;
  BurstMode mode;
  int reported;  // writes 0 .. reported-1 were announced on the pipe
};

struct Writer {
  int run;
  BurstMode mode;
  std::chrono::milliseconds killAfter;
};

// Starts the helpers together, kills each with SIGKILL after its delay, and
// returns what each reported, checked to be every index from 0 in order.
std::vector<KilledRun> runAndKill(const std::filesystem::path& file,
                                  const std::vector<Writer>& writers) {
  std::vector<std::unique_ptr<test::ChildProcess>> helpers;
  const auto started = std::chrono::steady_clock::now();
  for (const Writer& writer : writers) {
    helpers.push_back(std::make_unique<test::ChildProcess>(
        std::vector<std::string>{NOEDA_KILL_HELPER, file.string(), std::to_string(writer.run),
                                 writer.mode == BurstMode::big ? "big" : "mixed"}));
    if (!helpers.back()->started()) ADD_FAILURE() << "cannot start " << NOEDA_KILL_HELPER;
  }
  std::vector<std::size_t> byDelay(writers.size());
  std::iota(byDelay.begin(), byDelay.end(), 0);
  std::sort(byDelay.begin(), byDelay.end(), [&](std::size_t a, std::size_t b) {
    return writers[a].killAfter < writers[b].killAfter;
  });
  for (const std::size_t i : byDelay) {
    std::this_thread::sleep_until(started + writers[i].killAfter);
    kill(helpers[i]->pid(), SIGKILL);
  }

  std::vector<KilledRun> killed;
  for (std::size_t i = 0; i < writers.size(); ++i) {
    // -1: ended by a signal. A helper that stops by itself found a write
    // that did not happen, or a store that would not keep its values.
    EXPECT_EQ(helpers[i]->waitForExit(), -1) << "helper " << i << " ended on its own";
    const std::string output = helpers[i]->output();
    int reported = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
      EXPECT_EQ(std::stoi(output.substr(start, end - start)), reported) << "helper " << i;
      ++reported;
    }
    killed.push_back({writers[i].run, writers[i].mode, reported});
  }
  return killed;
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
      EXPECT_TRUE(test::storeHolds(store, write)) << "lost write " << index << " " << write.key;
    }
  }
  for (const auto& [key, last] : lastToSlot) {
    const auto data = store.dataForKey(key);
    ASSERT_TRUE(data) << key;
    const auto writtenBy = test::burstDataIndex(*data);
    ASSERT_TRUE(writtenBy) << key;
    const bool expected =
        *writtenBy == last || (inFlight.key == key && *writtenBy == killed.reported);
    EXPECT_TRUE(expected) << key << " holds write " << *writtenBy << ", last reported " << last;
    EXPECT_EQ(*data, burstWrite(killed.mode, killed.run, *writtenBy).bytes) << key;
  }
}

// After every kill the next start opens the file as it is: no repair but
// SQLite's own recovery, nothing set aside, every reported write there.
void expectSurvivors(const std::filesystem::path& file, const std::vector<KilledRun>& runs) {
  {
    SqliteDefaultsStore store(file);
    ASSERT_TRUE(store.isPersistent());
    for (const auto& killed : runs) expectRunSurvived(store, killed);
  }
  test::RawDatabase raw(file);
  EXPECT_EQ(raw.query("PRAGMA integrity_check"), "ok");
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos);
  }
}

class SqliteKillTest : public ::testing::Test {
 protected:
  // One writer, or two starting at once, each killed after its own delay.
  std::vector<Writer> writers(int round, int firstRun, std::uniform_int_distribution<int>& delay) {
    std::vector<Writer> result;
    const int count = round % 2 == 0 ? 1 : 2;
    for (int i = 0; i < count; ++i) {
      const int run = firstRun + i;
      result.push_back({run, run % 2 == 0 ? BurstMode::mixed : BurstMode::big,
                        std::chrono::milliseconds(delay(random))});
    }
    return result;
  }

  static std::string describe(const std::vector<Writer>& writers) {
    std::string text;
    for (const Writer& w : writers) {
      text += " run " + std::to_string(w.run) + " killed after " +
              std::to_string(w.killAfter.count()) + " ms;";
    }
    return text;
  }

  test::TemporaryFolder folder;
  const std::filesystem::path file = test::databaseFileIn(folder);
  const unsigned seed = std::random_device{}();
  std::mt19937 random{seed};
};

TEST_F(SqliteKillTest, AKillWhileTheFileIsCreatedAndMigratedLeavesItUsable) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  // Starting a helper takes a few milliseconds, creating and migrating the
  // file a few more: these kills land on the open.
  std::uniform_int_distribution<int> delay(0, 15);
  for (int round = 0; round < 10; ++round) {
    std::filesystem::remove_all(file.parent_path());
    const auto killed = writers(round, 2 * round, delay);
    SCOPED_TRACE(describe(killed));
    expectSurvivors(file, runAndKill(file, killed));
  }
}

TEST_F(SqliteKillTest, EveryReportedWriteSurvivesSigkill) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::uniform_int_distribution<int> delay(0, 250);
  std::vector<KilledRun> runs;
  int totalReported = 0;
  for (int round = 0, run = 0; round < 8; ++round) {
    const auto killed = writers(round, run, delay);
    run += static_cast<int>(killed.size());
    SCOPED_TRACE(describe(killed));
    for (const KilledRun& one : runAndKill(file, killed)) {
      runs.push_back(one);
      totalReported += one.reported;
    }
    expectSurvivors(file, runs);
  }
  EXPECT_GT(totalReported, 0);
}

}  // namespace
}  // namespace noeda
