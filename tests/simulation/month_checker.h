#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/activity_session.h"
#include "model/in_memory_defaults_store.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "runtime/date_formatter.h"
#include "runtime/subscription.h"
#include "runtime/time.h"
#include "runtime/uuid.h"
#include "simulation/simulated_program.h"
#include "store/history_analytics.h"

namespace noeda::test {

// The invariants of a month of use, checked after every step against what
// a second connection reads from the program's database:
// - the ledger: today's total is the sum of its sessions less the recovery
//   stored for the day, and the stored day is the ledger;
// - every session handed to the store is stored once, under the day the
//   store held when it arrived, and stays there; nothing else is stored;
// - a program started on the stored day now shows the same day;
// - the history shown is what a computation from the stored days gives;
// - the heap the program holds, sampled as each day begins.
//
// Each check reads again the keys the program wrote since the last one; the
// connection is opened anew each day, and then every day is read again and
// the history computed from nothing.
class MonthChecker {
 public:
  MonthChecker(SimulatedProgram& program, std::filesystem::path file);
  ~MonthChecker();
  MonthChecker(const MonthChecker&) = delete;
  MonthChecker& operator=(const MonthChecker&) = delete;

  // Adds a GoogleTest failure and returns false at the first broken one.
  bool check();

  struct HeapSample {
    std::string day;
    std::int64_t bytes = 0;
  };
  const std::vector<HeapSample>& heapSamples() const { return heapSamples_; }

  struct Tally {
    int checks = 0;
    int historyCompared = 0;  // checks at which the shown history was current
    int restartsCompared = 0;
    std::size_t sessions = 0;
    int days = 0;            // days with stored sessions
    std::string largestDay;  // the day whose stored sessions take the most bytes
    std::size_t largestDayBytes = 0;
  };
  Tally tally() const;

 private:
  struct Appended {
    ActivitySession session;
    std::string key;  // where it belongs: the store's day when it arrived
    TimePoint at;
  };
  struct StoredDay {
    std::optional<std::string> bytes;
    std::vector<ActivitySession> sessions;
  };

  void noteClock(TimePoint now);
  void noteLedger(const std::vector<ActivitySession>& list);
  std::string sessionsKey(TimePoint day) const;
  std::string recoveryKey(TimePoint day) const;
  void reopen();
  bool readStorage();
  bool readDay(TimePoint day);
  bool checkArrivals();
  bool checkLedger();
  bool checkFreshStart();
  bool checkHistory();
  bool historyIsCurrent() const;
  std::ostream& fail() { return failure_; }

  SimulatedProgram& program_;
  const std::filesystem::path file_;
  const DateFormatter dayKey_;
  std::unique_ptr<SqliteDefaultsStore> reader_;
  TimePoint readerDay_;
  // What the reader found, for computations that read storage.
  InMemoryDefaultsStore copy_;
  std::unique_ptr<HistoryAnalytics> analytics_;
  std::set<std::string, std::less<>> written_;  // keys the program wrote

  // Starts of the days the clock has shown, oldest first, with one day on
  // either side; the latest day the clock reached is the store's.
  std::vector<TimePoint> days_;
  TimePoint ledgerDay_;

  std::map<std::string, StoredDay> stored_;
  std::map<Uuid, std::string> storedKey_;
  std::map<Uuid, Appended> appended_;
  std::vector<Uuid> arrivals_;  // since the last check
  std::size_t ledgerSeen_ = 0;
  std::optional<Uuid> ledgerLast_;

  std::optional<TimePoint> ledgerChangedAt_;
  std::optional<TimePoint> publishedAt_;
  std::vector<Subscription> subscriptions_;

  std::ostringstream failure_;
  std::vector<HeapSample> heapSamples_;
  std::optional<TimePoint> sampledDay_;
  Tally tally_;
};

}  // namespace noeda::test
