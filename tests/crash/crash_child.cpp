// The child of the crash trials: runs the program's store path against a
// data folder until it is killed, reporting on standard output what has
// been persisted (see trial_protocol.h).
// Usage: noeda_crash_child FOLDER SEED START_UNIX_SECONDS

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/activity_session.h"
#include "model/app_preferences.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "runtime/atomic_file.h"
#include "runtime/calendar.h"
#include "runtime/date_formatter.h"
#include "runtime/manual_scheduler.h"
#include "store/day_keys.h"
#include "store/export_documents.h"
#include "trial_protocol.h"

namespace noeda::test {
namespace {

enum ExitCode { usage = 2, notPersistent = 3, reportFailed = 4, exportFailed = 5 };

void report(const std::string& text) {
  const std::string line = text + "\n";
  // One write: the line is whole in the pipe before the next step starts.
  if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    std::_Exit(reportFailed);
  }
}

class Child {
 public:
  Child(const std::filesystem::path& folder, std::uint64_t seed, TimePoint start)
      : folder_(folder),
        random_(seed),
        calendar_(std::string(trialTimeZone), std::string(trialLocale)),
        dayKey_(DateFormatter::dayKey(calendar_)),
        defaults_(trialDatabase(folder)),
        scheduler_(start) {
    if (!defaults_.isPersistent()) std::_Exit(notPersistent);
    program_ = std::make_unique<ProgramStore>(scheduler_, defaults_, calendar_);
    report("O");
  }

  [[noreturn]] void run() {
    for (;;) step();
  }

 private:
  void step() {
    const int pick = uniform(0, 99);
    if (pick < 40) {
      addSessions(1);
    } else if (pick < 52) {
      addSessions(uniform(2, 6));
    } else if (pick < 72) {
      passTime(Seconds(uniform(1, 5000) / 1000.0));
    } else if (pick < 76) {
      passTime(Seconds(uniform(60, 3 * 3600)));
    } else if (pick < 80) {
      rollOver();
    } else if (pick < 89) {
      writeSetting();
    } else if (pick < 94) {
      recover();
    } else if (pick < 99) {
      exportHistory();
    } else {
      screenshotRun();
    }
  }

  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  ActivitySession makeSession() {
    const TimePoint now = scheduler_.now();
    const auto sinceMidnight =
        std::chrono::duration_cast<std::chrono::seconds>(now - calendar_.startOfDay(now));
    const int length = uniform(
        0, static_cast<int>(std::min<std::int64_t>(sinceMidnight.count(), std::int64_t{600})));
    const auto type = static_cast<TokenType>(uniform(0, 3));
    const int app = uniform(0, 9);
    return makeActivitySession("org.example.app" + std::to_string(app),
                               "App " + std::to_string(app), type,
                               now - std::chrono::seconds(length), now, uniform(1, 400));
  }

  void addSessions(int count) {
    std::vector<ActivitySession> added;
    for (int i = 0; i < count; ++i) added.push_back(makeSession());
    if (count == 1) {
      program_->store().addSession(added.front());
    } else {
      program_->store().addSessions(added);
    }
    scheduler_.runUntilIdle();
    // The store writes under the clock's day, which did not move meanwhile.
    const std::string key = sessionsKey(dayKey_, scheduler_.now());
    for (const ActivitySession& session : added) report("A " + key + " " + session.id.string());
  }

  void reportClock() {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(scheduler_.now().time_since_epoch());
    report("T " + std::to_string(seconds.count() + 1));
  }

  // The debounced history computations and the midnight timer fire here.
  void passTime(Seconds amount) {
    scheduler_.advance(amount);
    reportClock();
  }

  void rollOver() {
    const TimePoint now = scheduler_.now();
    const auto tomorrow = calendar_.addingDays(1, calendar_.startOfDay(now));
    if (!tomorrow) return;
    const TimePoint midnight = calendar_.startOfDay(*tomorrow);
    passTime(std::chrono::duration_cast<Seconds>(midnight - now) + Seconds(uniform(1, 300)));
  }

  void writeSetting() {
    const TrialSetting& setting = trialSettings[uniform(0, std::size(trialSettings) - 1)];
    const std::int64_t number = uniform(1000, 1'000'000'000);
    const std::string text = std::string(setting.key) + " " + std::to_string(number);
    report("W " + text);
    writeTrialSetting(defaults_, setting, number);
    report("S " + text);
  }

  void recover() {
    program_->store().recoverTokens(uniform(1, 300));
    scheduler_.runUntilIdle();
    const std::string key = recoveryKey(dayKey_, scheduler_.now());
    report("R " + key + " " + std::to_string(defaults_.integerForKey(key)));
  }

  // As the export does: the history's figures first, then the file.
  void exportHistory() {
    scheduler_.advance(Seconds(1.5));
    const std::string csv = exportedHistoryCSV(program_->store(), defaults_, calendar_);
    const std::string hash = std::to_string(contentHash(csv));
    report("h " + hash);
    if (!writeFileAtomically(trialHistoryFile(folder_).string(), csv)) std::_Exit(exportFailed);
    report("H " + hash);
    reportClock();
  }

  // The program quits, a screenshot run starts and ends, the program
  // starts again: the three never run at once.
  void screenshotRun() {
    report("d");
    program_.reset();
    {
      ProgramStore screenshot(scheduler_, defaults_, calendar_);
      defaults_.setBool(true, AppPreferences::proDailyGoalEnabled);
      defaults_.setInteger(20000, AppPreferences::proDailyGoal);
      screenshot.store().loadDemoData();
      scheduler_.runUntilIdle();
      screenshot.store().cleanupDemoData();
    }
    report("D");
    program_ = std::make_unique<ProgramStore>(scheduler_, defaults_, calendar_);
  }

  std::filesystem::path folder_;
  std::mt19937_64 random_;
  Calendar calendar_;
  DateFormatter dayKey_;
  SqliteDefaultsStore defaults_;
  ManualScheduler scheduler_;
  std::unique_ptr<ProgramStore> program_;
};

}  // namespace
}  // namespace noeda::test

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FOLDER SEED START_UNIX_SECONDS\n", argv[0]);
    return noeda::test::usage;
  }
  const std::uint64_t seed = std::strtoull(argv[2], nullptr, 10);
  const noeda::TimePoint start =
      noeda::TimePoint(std::chrono::seconds(std::strtoll(argv[3], nullptr, 10)));
  noeda::test::Child child(argv[1], seed, start);
  child.run();
}
