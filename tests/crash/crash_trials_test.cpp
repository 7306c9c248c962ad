// Crash trials: the program's store path runs in a child that is killed
// with SIGKILL at a random moment, and the next start must find everything
// the child reported as persisted, every stored day readable, and nothing
// to repair beyond SQLite's own recovery.
//
// NOEDA_CRASH_TRIALS sets the number of trials (1000), NOEDA_CRASH_SEED the
// seed that every trial's seed is drawn from (a random one otherwise); a
// failure names both, and the trial.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/session_json.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "runtime/manual_scheduler.h"
#include "store/day_keys.h"
#include "store/demo_data.h"
#include "support/child_process.h"
#include "support/temporary_folder.h"
#include "trial_protocol.h"

namespace noeda::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Some kills land while the child starts (its exec, the opening of the
// file, a leftover demo backup put back), the rest within its bursts.
constexpr int kKillsDuringStartPercent = 15;
constexpr int kLongestBurstMilliseconds = 40;
// Each folder sees this many kills in a row before a fresh one, so that
// later trials can lose what earlier ones wrote.
constexpr int kTrialsPerFolder = 25;
// Trials run side by side: most of a trial is waiting for the kill.
constexpr int kLanes = 4;
// 2026-11-28 13:20 in New York; the trials move on from there.
constexpr std::int64_t kFirstStart = 1'795'889'000;

std::optional<std::uint64_t> environmentNumber(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return std::nullopt;
  return std::strtoull(text, nullptr, 10);
}

std::uint64_t mix(std::uint64_t value) {
  value += 0x9E3779B97F4A7C15ull;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

struct Figures {
  int kills = 0;
  int killsDuringStart = 0;
  int killsDuringDemo = 0;
  long reportedAdditions = 0;
  long lostAdditions = 0;
  long undecodableDays = 0;

  void add(const Figures& other) {
    kills += other.kills;
    killsDuringStart += other.killsDuringStart;
    killsDuringDemo += other.killsDuringDemo;
    reportedAdditions += other.reportedAdditions;
    lostAdditions += other.lostAdditions;
    undecodableDays += other.undecodableDays;
  }
};

// The first column of every row, through a connection of its own.
std::vector<std::string> queryColumn(const fs::path& file, const char* sql, std::string& error) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(statement, 0);
      rows.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
  } else {
    error = sqlite3_errmsg(db);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

// What the children of one folder reported, trial after trial.
class TrialFolder {
 public:
  TrialFolder(fs::path folder, std::int64_t start) : folder_(std::move(folder)), clock_(start) {
    fs::create_directories(folder_);
  }

  // One child, killed; then the next start's checks. Failures are appended.
  void runTrial(std::uint64_t seed, Figures& figures, std::vector<std::string>& failures) {
    std::mt19937_64 random(seed);
    const auto uniform = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::string output;
    {
      const auto spawned = std::chrono::steady_clock::now();
      ChildProcess child(
          {NOEDA_CRASH_CHILD, folder_.string(), std::to_string(seed), std::to_string(clock_)});
      if (!child.started()) {
        failures.push_back("cannot start " + std::string(NOEDA_CRASH_CHILD));
        return;
      }
      if (uniform(0, 99) < kKillsDuringStartPercent) {
        std::this_thread::sleep_for(std::chrono::microseconds(uniform(0, startMicroseconds_)));
      } else if (child.firstLine(10s)) {
        // How long a start takes here: sanitizers make it several times longer.
        const auto started = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - spawned);
        startMicroseconds_ = static_cast<int>((3 * startMicroseconds_ + started.count()) / 4);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(uniform(0, kLongestBurstMilliseconds)));
      }
      kill(child.pid(), SIGKILL);
      if (const int status = child.waitForExit(); status != -1) {
        failures.push_back("the child ended by itself with status " + std::to_string(status) +
                           " (3: its store fell back to memory)");
      }
      output = child.output();
    }
    ++figures.kills;
    read(output, figures);
    // The next start comes after a pause; now and then the user was away
    // for weeks.
    clock_ += uniform(0, 99) < 90 ? uniform(0, 2 * 3600) : uniform(1, 40) * 86400;
    check(figures, failures);
  }

 private:
  void read(const std::string& output, Figures& figures) {
    // A line cut by the kill is no report.
    std::istringstream lines(output.substr(0, output.rfind('\n') + 1));
    bool opened = false;
    bool inDemo = false;
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string tag;
      words >> tag;
      if (tag == "O") {
        opened = true;
      } else if (tag == "A") {
        std::string key;
        std::string id;
        words >> key >> id;
        sessions_[key].push_back(id);
        ++figures.reportedAdditions;
      } else if (tag == "W" || tag == "S") {
        std::string key;
        std::int64_t number = 0;
        words >> key >> number;
        if (tag == "W") {
          pendingSettings_[key].insert(number);
        } else {
          settings_[key] = number;
          pendingSettings_.erase(key);
          ++figures.reportedAdditions;
        }
      } else if (tag == "R") {
        std::string key;
        std::int64_t value = 0;
        words >> key >> value;
        recovery_[key] = std::max(recovery_[key], value);
      } else if (tag == "h" || tag == "H") {
        std::uint64_t hash = 0;
        words >> hash;
        if (tag == "h") {
          pendingHistories_.insert(hash);
        } else {
          history_ = hash;
          pendingHistories_.clear();
        }
      } else if (tag == "T") {
        std::int64_t seconds = 0;
        words >> seconds;
        clock_ = std::max(clock_, seconds);
      } else if (tag == "d") {
        inDemo = true;
      } else if (tag == "D") {
        inDemo = false;
      }
    }
    if (!opened) ++figures.killsDuringStart;
    if (inDemo) ++figures.killsDuringDemo;
  }

  // The next start, as the program makes it, then what it must find.
  void check(Figures& figures, std::vector<std::string>& failures) {
    const fs::path database = trialDatabase(folder_);
    const auto fail = [&](std::string text) { failures.push_back(std::move(text)); };
    {
      SqliteDefaultsStore defaults(database);
      if (!defaults.isPersistent()) {
        fail("the next start fell back to memory: " + defaults.storage().detail);
        return;
      }
      const Calendar calendar{std::string(trialTimeZone), std::string(trialLocale)};
      ManualScheduler scheduler{TimePoint(std::chrono::seconds(clock_))};
      {
        ProgramStore program(scheduler, defaults, calendar);
        scheduler.runUntilIdle();
      }
      if (defaults.hasKey(demoBackupKey)) fail("the demo backup is still there after the start");

      std::string error;
      const auto keys = queryColumn(
          database, "SELECT key FROM defaults WHERE key LIKE 'noeda.sessions.%'", error);
      if (!error.empty()) fail("cannot list the stored days: " + error);
      std::map<std::string, std::set<std::string>> stored;
      for (const std::string& key : keys) {
        const auto bytes = defaults.dataForKey(key);
        const auto decoded = bytes ? decodeSessions(*bytes) : std::nullopt;
        if (!decoded) {
          ++figures.undecodableDays;
          fail("the stored day " + key + " does not decode");
          continue;
        }
        if (isDemoMadeDay(*bytes)) fail("a demo day is left in the history: " + key);
        for (const ActivitySession& session : *decoded) stored[key].insert(session.id.string());
      }
      // A loss is told once: what is gone is no longer looked for.
      for (auto& [key, ids] : sessions_) {
        const auto day = stored.find(key);
        const auto lost = std::erase_if(ids, [&](const std::string& id) {
          return day == stored.end() || !day->second.contains(id);
        });
        if (lost > 0) {
          figures.lostAdditions += static_cast<long>(lost);
          fail(std::to_string(lost) + " reported sessions missing from " + key);
        }
      }
      checkSettings(defaults, figures, fail);
      for (const auto& [key, reported] : recovery_) {
        if (const std::int64_t value = defaults.integerForKey(key); value < reported) {
          fail(key + " holds " + std::to_string(value) + ", reported " + std::to_string(reported));
        }
      }
      checkHistoryFile(fail);
    }
    std::string error;
    const auto integrity = queryColumn(database, "PRAGMA integrity_check", error);
    if (integrity != std::vector<std::string>{"ok"}) fail("integrity check failed " + error);
    for (const auto& entry : fs::directory_iterator(database.parent_path())) {
      if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
        fail("the database was set aside as damaged: " + entry.path().string());
      }
    }
  }

  template <typename Fail>
  void checkSettings(const SqliteDefaultsStore& defaults, Figures& figures, const Fail& fail) {
    std::set<std::string> keys;
    for (const auto& entry : settings_) keys.insert(entry.first);
    for (const auto& entry : pendingSettings_) keys.insert(entry.first);
    for (const std::string& key : keys) {
      const TrialSetting* setting = findTrialSetting(key);
      if (setting == nullptr) {
        fail("a report names an unknown setting " + key);
        continue;
      }
      const auto confirmed = settings_.find(key);
      const bool holdsConfirmed =
          confirmed != settings_.end() && holdsTrialSetting(defaults, *setting, confirmed->second);
      // Writes cut by a kill since the last confirmed one may have landed;
      // without a confirmed one the key may also still be missing.
      bool holdsPending = false;
      if (const auto pending = pendingSettings_.find(key); pending != pendingSettings_.end()) {
        for (const std::int64_t number : pending->second) {
          holdsPending = holdsPending || holdsTrialSetting(defaults, *setting, number);
        }
      }
      const bool untouched = confirmed == settings_.end() && !defaults.hasKey(key);
      if (!holdsConfirmed && !holdsPending && !untouched) {
        ++figures.lostAdditions;
        fail("the setting " + key + " lost its reported value");
        settings_.erase(key);
        pendingSettings_.erase(key);
      }
    }
  }

  template <typename Fail>
  void checkHistoryFile(const Fail& fail) {
    const fs::path file = trialHistoryFile(folder_);
    if (!history_ && pendingHistories_.empty()) return;
    if (!fs::exists(file)) {
      if (history_) fail("the history file written is gone");
      return;
    }
    const std::uint64_t hash = contentHash(readFile(file));
    if (hash != history_ && !pendingHistories_.contains(hash)) {
      fail("the history file is not one written");
    }
  }

  fs::path folder_;
  std::int64_t clock_;
  int startMicroseconds_ = 10'000;
  std::map<std::string, std::vector<std::string>> sessions_;
  std::map<std::string, std::int64_t> settings_;
  // Writes announced but not confirmed, since the last confirmed one.
  std::map<std::string, std::set<std::int64_t>> pendingSettings_;
  std::map<std::string, std::int64_t> recovery_;
  std::optional<std::uint64_t> history_;
  std::set<std::uint64_t> pendingHistories_;
};

TEST(CrashTrials, EveryReportedAdditionSurvivesSigkill) {
  const int trials = static_cast<int>(environmentNumber("NOEDA_CRASH_TRIALS").value_or(1000));
  const std::uint64_t seed = environmentNumber("NOEDA_CRASH_SEED").value_or(std::random_device{}());
  std::vector<TemporaryFolder> lanes;
  for (int lane = 0; lane < kLanes; ++lane) lanes.emplace_back("lane" + std::to_string(lane));

  std::mutex mutex;
  Figures figures;
  std::vector<std::string> failures;
  const auto began = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int lane = 0; lane < kLanes; ++lane) {
    threads.emplace_back([&, lane] {
      Figures mine;
      std::optional<TrialFolder> folder;
      for (int trial = lane, inLane = 0; trial < trials; trial += kLanes, ++inLane) {
        if (inLane % kTrialsPerFolder == 0) {
          const fs::path path = lanes[lane].path() / ("folder" + std::to_string(inLane));
          folder.emplace(path, kFirstStart + static_cast<std::int64_t>(mix(seed + trial) % 86400));
        }
        const std::uint64_t trialSeed = mix(seed ^ mix(static_cast<std::uint64_t>(trial)));
        std::vector<std::string> found;
        folder->runTrial(trialSeed, mine, found);
        if (found.empty()) continue;
        std::lock_guard lock(mutex);
        for (const std::string& text : found) {
          failures.push_back("trial " + std::to_string(trial) + " (seed " +
                             std::to_string(trialSeed) +
                             ", NOEDA_CRASH_SEED=" + std::to_string(seed) + "): " + text);
        }
      }
      std::lock_guard lock(mutex);
      figures.add(mine);
    });
  }
  for (std::thread& thread : threads) thread.join();
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began);

  std::printf(
      "Crash trials: %d kills, %ld lost additions, %ld undecodable days "
      "(%ld additions reported; %d kills during a start, %d during a demo run; %.1f s; "
      "NOEDA_CRASH_SEED=%llu)\n",
      figures.kills, figures.lostAdditions, figures.undecodableDays, figures.reportedAdditions,
      figures.killsDuringStart, figures.killsDuringDemo, seconds.count(),
      static_cast<unsigned long long>(seed));
  EXPECT_EQ(figures.kills, trials);
  EXPECT_GT(figures.reportedAdditions, 0);
  for (std::size_t i = 0; i < failures.size() && i < 20; ++i) ADD_FAILURE() << failures[i];
  EXPECT_TRUE(failures.empty()) << failures.size() << " failures";
}

}  // namespace
}  // namespace noeda::test
