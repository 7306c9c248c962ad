#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "model/defaults_store.h"
#include "runtime/lifetime.h"
#include "runtime/published.h"
#include "runtime/scheduler.h"
#include "runtime/time.h"
#include "tracking/mode_identifier_list.h"
#include "tracking/work_mode.h"
#include "tracking/workspace.h"

namespace noeda {

class DayStore;
class NotificationManager;

// Decides every ten seconds what kind of work the user is doing, from the
// application in front, the regular applications running and the switches
// seen during the last hour; the same tick feeds today's temperature to the
// sustained-temperature alert. Main thread only.
class SessionContextEngine {
 public:
  using Mode = WorkMode;

  // Computes nothing until start().
  SessionContextEngine(Scheduler& scheduler, Workspace& workspace, DefaultsStore& defaults,
                       DayStore& store, NotificationManager& notifications);
  ~SessionContextEngine();
  SessionContextEngine(const SessionContextEngine&) = delete;
  SessionContextEngine& operator=(const SessionContextEngine&) = delete;

  // Ticks every 10 s from now on; the first tick is 10 s away.
  void start();
  // The published values keep their last state.
  void stop();
  // One step of the timer: logs a switch, picks the mode, publishes it on a
  // later turn of the main queue and feeds the temperature alert.
  void tick();

  // Published, main thread; only the engine assigns them.
  PublishedBy<Mode, SessionContextEngine> mode{Mode::idle};
  PublishedBy<std::int64_t, SessionContextEngine> switchesLastHour{0};

 private:
  struct Switch {
    std::string app;  // the application that was left
    TimePoint time;   // the tick that saw the change
  };
  struct RunningID {
    std::string id;
    std::string lowerCased;
  };

  const std::vector<RunningID>& runningBundleIDs();
  Mode chooseMode(std::size_t switches, const std::string& front,
                  const std::vector<RunningID>& running) const;

  Scheduler& scheduler_;
  Workspace& workspace_;
  DefaultsStore& defaults_;
  DayStore& store_;
  NotificationManager& notifications_;

  const ModeIdentifierList aiIDs_;
  const ModeIdentifierList meetingIDs_;
  const ModeIdentifierList chatIDs_;
  const ModeIdentifierList writingIDs_;
  const ModeIdentifierList ideIDs_;
  const ModeIdentifierList browserIDs_;

  TaskHandle timer_;
  std::deque<Switch> switchLog_;
  std::string lastFrontApp_;
  std::vector<RunningID> cachedRunning_;
  std::optional<TimePoint> lastRunningFetch_;  // none: never fetched
  Lifetime lifetime_;  // last: deferred work stops before anything else goes
};

}  // namespace noeda
