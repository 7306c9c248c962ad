#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/date_formatter.h"
#include "runtime/time.h"
#include "simulation/month_checker.h"
#include "simulation/simulated_program.h"

namespace noeda::test {

// A user living a month with the program, drawn from a seed: a few sittings
// a day with the machine asleep or left on in between; in them work in one
// application and bursts of switching, pauses under the idle timeout, idle
// stretches and breaks that win tokens back, the assistant in a terminal, a
// player with no tokens, the program's own window; nights asleep or left on,
// some worked through across midnight and through the night the clocks
// change. On set days the wall clock goes back an hour (once just after
// midnight, once by day) and forward a day, and the machine stays on all
// night. The checker looks after every step.
class SimulatedUser {
 public:
  SimulatedUser(SimulatedProgram& program, MonthChecker& checker, std::uint64_t seed);

  // Lives until the wall clock reaches `end`; false at the first failed check.
  bool liveUntil(TimePoint end);

  // What happened, for the report of a run.
  struct Tally {
    int steps = 0;
    int switches = 0;
    int breaks = 0;
    int suspends = 0;
    int sleepsAcrossMidnight = 0;
    int nightsIdle = 0;
    int nightsWorkedAcrossMidnight = 0;
    int clockChangesWorkedThrough = 0;
    int clockSetBack = 0;
    int clockSetForward = 0;
  };
  const Tally& tally() const { return tally_; }

 private:
  enum class Moment { none, setBackAfterMidnight, setBackByDay, forwardADay };

  bool liveDay(int index, TimePoint day);
  // Works until the end of the sitting.
  bool work();
  bool away(Seconds length);
  bool night(TimePoint morning, bool sleeps);
  bool episode(TimePoint until);
  bool focus(TimePoint until);
  bool burst();
  bool stopInput(Seconds length, const char* what);
  bool assistant();
  bool oddApplication();
  bool setClock(Seconds by, const char* what);
  bool sleep(Seconds length);
  bool suspend(Seconds length);

  // Moves time on with the program running; stops at the first moments of
  // days for a check there, where each day's heap is sampled.
  bool pass(Seconds amount);
  bool step(const std::string& what);
  void switchTo(const RunningApplication& app);
  void resumeInput();

  std::int64_t between(std::int64_t low, std::int64_t high);
  bool chance(int percent);
  std::chrono::seconds minutes(std::int64_t low, std::int64_t high);
  TimePoint at(TimePoint day, int hour, int minute) const;
  bool changesClocks(TimePoint day) const;

  SimulatedProgram& program_;
  MonthChecker& checker_;
  std::mt19937_64 random_;
  const DateFormatter local_;
  int setBackNight_;
  int setBackDay_;
  int forwardDay_;
  int nightLeftOn_;
  std::optional<std::pair<TimePoint, Moment>> pending_;
  std::optional<TimePoint> evening_;
  std::optional<TimePoint> lastSitting_;
  std::optional<TimePoint> sittingEnd_;
  Tally tally_;
};

}  // namespace noeda::test
