#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/app_category.h"
#include "model/defaults_store.h"
#include "model/token_type.h"
#include "runtime/lifetime.h"
#include "runtime/published.h"
#include "runtime/published_view.h"
#include "runtime/scheduler.h"
#include "runtime/subscription.h"
#include "runtime/time.h"
#include "store/day_records.h"
#include "tracking/process_runner.h"
#include "tracking/work_mode.h"
#include "tracking/workspace.h"

namespace noeda {

class DayStore;

// Follows the application in front, counts active time in ten-second steps
// and hands it to the day store as sessions every minute and at every
// switch, idle start and stop; reports recovered tokens after a break; counts
// terminal time as AI work while the command-line assistant runs. Main thread
// only, except the assistant check, which runs on a worker.
//
// The process runner must outlive the checks still running on workers when
// the monitor is destroyed.
class ActivityMonitor {
 public:
  // `mode` is the context engine's, whose multiplier scales every hand-over.
  // `pgrepPath` is the pgrep executable; without one the assistant never
  // counts as running. Starts nothing.
  ActivityMonitor(Scheduler& scheduler, Workspace& workspace, DefaultsStore& defaults,
                  DayStore& store, const PublishedView<WorkMode>& mode, ProcessRunner& processes,
                  std::optional<std::string> pgrepPath);
  ~ActivityMonitor();
  ActivityMonitor(const ActivityMonitor&) = delete;
  ActivityMonitor& operator=(const ActivityMonitor&) = delete;

  // Follows activations, ticks every 10 s and begins a session for the
  // application in front, if any.
  void start();
  // Hands over the time still counted and stops following.
  void stop();
  // One step of the timer.
  void tick();

  // The store's figures as last computed.
  std::int64_t tokenVelocity() const;
  std::vector<HourBucket> hourlyData() const;

  // Published, main thread; only the monitor assigns them.
  PublishedBy<std::string, ActivityMonitor> currentApp{"\u2014"};
  PublishedBy<TokenType, ActivityMonitor> currentType{TokenType::input};
  PublishedBy<std::int64_t, ActivityMonitor> currentRate{0};
  PublishedBy<bool, ActivityMonitor> isTracking{false};

 private:
  void handleActivation(const std::optional<RunningApplication>& app);
  void beginSession(const RunningApplication& app);
  void flush(double minutes, const AppCategory& category);
  // Hands over what is counted if it is worth a session, then starts again.
  void handOverRemainder();
  bool isClaudeCodeActive();

  Scheduler& scheduler_;
  Workspace& workspace_;
  DefaultsStore& defaults_;
  DayStore& store_;
  const PublishedView<WorkMode>& mode_;
  ProcessRunner& processes_;
  const std::optional<std::string> pgrepPath_;

  TaskHandle tickTimer_;
  Subscription activation_;
  std::optional<RunningApplication> frontApp_;
  TimePoint sessionStart_;
  double accumulatedSecs_ = 0.0;
  std::optional<AppCategory> currentCategory_;
  std::optional<TimePoint> idleStartTime_;
  bool claudeCodeRunning_ = false;
  std::optional<TimePoint> claudeCheckTime_;  // none: never checked
  Lifetime lifetime_;                         // last: deferred work stops before anything else goes
};

}  // namespace noeda
