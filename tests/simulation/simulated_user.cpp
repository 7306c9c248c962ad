#include "simulation/simulated_user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "model/app_identity.h"

namespace noeda::test {
namespace {

using std::chrono::hours;

const RunningApplication kEditor = app("code", "Visual Studio Code");
const RunningApplication kTerminal = app("org.gnome.Terminal", "Terminal");
const RunningApplication kBrowser = app("firefox", "Firefox");
const RunningApplication kChat = app("com.slack.Slack", "Slack");
const RunningApplication kNotes = app("obsidian", "Obsidian");
const RunningApplication kChatbot = app("claude-desktop", "Claude");
const RunningApplication kPlayer = app("org.gnome.Rhythmbox3", "Rhythmbox");  // 0 per minute
const RunningApplication kNameless = app(std::nullopt, std::nullopt);
const RunningApplication kOwnWindow = app(std::string(ownBundleIdentifier), "Noeda");

// Work applications and how often the user picks each, in percent.
struct Weighted {
  const RunningApplication* app;
  int percent;
};
const std::array kWork{Weighted{&kEditor, 30}, Weighted{&kTerminal, 15}, Weighted{&kBrowser, 20},
                       Weighted{&kChat, 15},   Weighted{&kNotes, 10},    Weighted{&kChatbot, 10}};

constexpr Seconds kTick{10.0};
// After the last input the machine is put to sleep within a minute.
constexpr int kMaxTicksBeforeSleep = 6;

}  // namespace

SimulatedUser::SimulatedUser(SimulatedProgram& program, MonthChecker& checker, std::uint64_t seed)
    : program_(program),
      checker_(checker),
      random_(seed),
      local_(program.calendar, "EEE yyyy-MM-dd HH:mm:ss zzz") {
  setBackNight_ = static_cast<int>(between(2, 7));
  setBackDay_ = static_cast<int>(between(9, 13));
  forwardDay_ = static_cast<int>(between(15, 20));
  nightLeftOn_ = static_cast<int>(between(22, 26));
}

std::int64_t SimulatedUser::between(std::int64_t low, std::int64_t high) {
  // The engine's output is fixed by the standard; the distributions are not.
  return low + static_cast<std::int64_t>(random_() % static_cast<std::uint64_t>(high - low + 1));
}

bool SimulatedUser::chance(int percent) { return between(1, 100) <= percent; }

// Whole ticks, so every step ends halfway between two ticks.
std::chrono::seconds SimulatedUser::minutes(std::int64_t low, std::int64_t high) {
  return std::chrono::seconds{10 * between(low * 6, high * 6)};
}

TimePoint SimulatedUser::at(TimePoint day, int hour, int minute) const {
  return *program_.calendar.settingTime(hour, 0, 0, day) + std::chrono::minutes{minute};
}

bool SimulatedUser::changesClocks(TimePoint day) const {
  const Calendar& calendar = program_.calendar;
  return calendar.startOfDay(*calendar.addingDays(1, day)) - day != hours{24};
}

bool SimulatedUser::liveUntil(TimePoint end) {
  for (int index = 0; program_.scheduler.now() < end; ++index) {
    if (!liveDay(index, program_.calendar.startOfDay(program_.scheduler.now()))) return false;
  }
  return true;
}

bool SimulatedUser::liveDay(int index, TimePoint day) {
  const Calendar& calendar = program_.calendar;
  const TimePoint tomorrow = calendar.startOfDay(*calendar.addingDays(1, day));
  // A day set forward skips a night, never the one the clocks change.
  if (index == forwardDay_ &&
      (changesClocks(tomorrow) || changesClocks(*calendar.addingDays(1, tomorrow)))) {
    ++forwardDay_;
  }
  TimePoint evening;
  if (index == 0) {
    // The first day is the longest: one sitting all day.
    evening = at(day, 15, static_cast<int>(between(0, 30)));
  } else if (changesClocks(tomorrow)) {
    evening = at(tomorrow, 3, static_cast<int>(between(40, 59)));  // through the change
    ++tally_.clockChangesWorkedThrough;
  } else if (index == setBackNight_) {
    evening = at(tomorrow, 1, static_cast<int>(between(30, 50)));
  } else if (chance(20)) {
    evening = at(tomorrow, 0, static_cast<int>(between(5, 90)));
  } else {
    evening = at(day, static_cast<int>(between(16, 21)), static_cast<int>(between(0, 59)));
  }
  // The evening's sitting; one that ends after midnight starts before it.
  TimePoint lastSitting = evening - minutes(20, 50);
  if (changesClocks(tomorrow) && index != 0) {
    lastSitting = at(tomorrow, 1, static_cast<int>(between(0, 40)));
  } else if (evening > tomorrow) {
    ++tally_.nightsWorkedAcrossMidnight;
    lastSitting = std::min(lastSitting, tomorrow - minutes(10, 40));
  }
  if (index == 0) lastSitting = program_.scheduler.now();
  if (index == setBackNight_) {
    pending_ = {at(tomorrow, 0, static_cast<int>(between(10, 40))), Moment::setBackAfterMidnight};
  } else if (index == setBackDay_) {
    pending_ = {at(day, static_cast<int>(between(11, 15)), static_cast<int>(between(0, 59))),
                Moment::setBackByDay};
  } else if (index == forwardDay_) {
    pending_ = {at(day, static_cast<int>(between(10, 14)), static_cast<int>(between(0, 59))),
                Moment::forwardADay};
  }
  evening_ = evening;
  lastSitting_ = lastSitting;

  // Sittings through the day, away in between with the lid closed or open.
  while (program_.scheduler.now() + std::chrono::minutes{30} < *lastSitting_) {
    sittingEnd_ = std::min(program_.scheduler.now() + minutes(10, 40), *lastSitting_);
    if (!work()) return false;
    const Seconds left = *lastSitting_ - program_.scheduler.now();
    const Seconds gap = std::min(Seconds(minutes(60, 300)), kTick * std::floor(left / kTick));
    if (gap >= std::chrono::minutes{10} && !away(gap)) return false;
  }
  const Seconds beforeEvening =
      kTick * std::floor((*lastSitting_ - program_.scheduler.now()) / kTick);
  if (beforeEvening >= std::chrono::minutes{10} && !away(beforeEvening)) return false;
  sittingEnd_ = evening_;
  if (!work()) return false;

  // The morning after the evening's night.
  const TimePoint now = program_.scheduler.now();
  TimePoint morningDay = calendar.startOfDay(now);
  if (calendar.hour(now) >= 12) morningDay = calendar.startOfDay(*calendar.addingDays(1, now));
  TimePoint morning =
      at(morningDay, static_cast<int>(between(6, 9)), static_cast<int>(between(0, 59)));
  if (morning < now + hours{2}) morning = *calendar.addingDays(1, morning);  // up very late
  return night(morning, index != nightLeftOn_ && chance(88));
}

bool SimulatedUser::work() {
  for (;;) {
    const TimePoint now = program_.scheduler.now();
    if (pending_ && now >= pending_->first) {
      const Moment moment = pending_->second;
      pending_.reset();
      if (moment == Moment::forwardADay) {
        // The rest of the day keeps its plan on the clock's new day.
        for (auto* planned : {&evening_, &lastSitting_, &sittingEnd_}) **planned += hours{24};
        if (!setClock(hours{24}, "clock set forward a day")) return false;
      } else if (!setClock(-hours{1}, moment == Moment::setBackAfterMidnight
                                          ? "clock set back an hour past midnight"
                                          : "clock set back an hour")) {
        return false;
      }
      continue;
    }
    if (now + std::chrono::minutes{2} >= *sittingEnd_) return true;
    TimePoint until = *sittingEnd_;
    if (pending_) until = std::min(until, pending_->first);
    if (!episode(until)) return false;
  }
}

// Away for up to two hours the machine may stay on, for longer it sleeps.
bool SimulatedUser::away(Seconds length) {
  if (length > std::chrono::hours{2} || chance(70)) return sleep(length);
  ++tally_.breaks;
  return stopInput(length, "away with the machine on");
}

bool SimulatedUser::episode(TimePoint until) {
  const auto fit = [&](Seconds wanted) {
    const Seconds left = until - program_.scheduler.now();
    return std::max(kTick, kTick * std::floor(std::min(wanted, left) / kTick));
  };
  if (chance(4)) {
    // Editors come and go behind the front window; one running behind the
    // browser makes the mode Deep Work.
    program_.workspace.running = {kBrowser, kChat};
    if (chance(60)) program_.workspace.running.push_back(kEditor);
  }
  const std::int64_t kind = between(1, 100);
  if (kind <= 40) return focus(until);
  if (kind <= 50) return burst();
  if (kind <= 64) return stopInput(fit(kTick * static_cast<double>(between(3, 17))), "a pause");
  if (kind <= 74) return stopInput(fit(minutes(4, 9)), "idle");
  if (kind <= 88) {
    ++tally_.breaks;
    return stopInput(fit(minutes(10, 40)), "a break");
  }
  if (kind <= 94) return assistant();
  return oddApplication();
}

bool SimulatedUser::focus(TimePoint until) {
  std::int64_t pick = between(1, 100);
  const RunningApplication* chosen = kWork.back().app;
  for (const Weighted& work : kWork) {
    if (pick <= work.percent) {
      chosen = work.app;
      break;
    }
    pick -= work.percent;
  }
  switchTo(*chosen);
  const Seconds left = until - program_.scheduler.now();
  const Seconds length =
      std::max(kTick, kTick * std::floor(std::min(Seconds(minutes(2, 25)), left) / kTick));
  return pass(length) && step("worked in " + chosen->localizedName.value_or("?"));
}

bool SimulatedUser::burst() {
  const std::int64_t count = between(4, 14);
  for (std::int64_t i = 0; i < count; ++i) {
    switchTo(*kWork[static_cast<std::size_t>(between(0, kWork.size() - 1))].app);
    if (!pass(kTick * static_cast<double>(between(2, 12)))) return false;
  }
  return step("a burst of switches");
}

bool SimulatedUser::stopInput(Seconds length, const char* what) {
  program_.workspace.stopInputAt(program_.scheduler.now());
  if (!pass(length)) return false;
  resumeInput();
  return step(what);
}

bool SimulatedUser::assistant() {
  program_.processes.assistantRunning = true;
  // The first terminal in front starts the check and still gets the old
  // answer; the next one counts as the assistant.
  switchTo(kTerminal);
  if (!pass(minutes(1, 2))) return false;
  switchTo(kEditor);
  if (!pass(minutes(1, 4))) return false;
  switchTo(kTerminal);
  if (!pass(minutes(5, 25))) return false;
  program_.processes.assistantRunning = false;
  return step("the assistant in a terminal");
}

bool SimulatedUser::oddApplication() {
  switch (between(1, 4)) {
    case 1:
      switchTo(kPlayer);
      return pass(minutes(3, 20)) && step("music in front");
    case 2:
      switchTo(kNameless);
      return pass(minutes(2, 10)) && step("an application without an identifier");
    case 3:
      switchTo(kOwnWindow);
      return pass(kTick * static_cast<double>(between(3, 12))) && step("the dashboard in front");
    default:
      program_.activate(std::nullopt);
      return pass(minutes(1, 3)) && step("an activation naming no application");
  }
}

bool SimulatedUser::setClock(Seconds by, const char* what) {
  if (by < Seconds::zero()) {
    ++tally_.clockSetBack;
  } else {
    ++tally_.clockSetForward;
  }
  program_.scheduler.moveWallClock(by);
  program_.wallClockChanged();
  return step(what);
}

bool SimulatedUser::night(TimePoint morning, bool sleeps) {
  const Calendar& calendar = program_.calendar;
  program_.workspace.stopInputAt(program_.scheduler.now());
  if (!pass(kTick * static_cast<double>(between(1, kMaxTicksBeforeSleep)))) return false;
  const TimePoint now = program_.scheduler.now();
  if (sleeps) {
    if (calendar.startOfDay(morning) > calendar.startOfDay(now)) ++tally_.sleepsAcrossMidnight;
    if (!suspend(morning - now)) return false;
  } else {
    ++tally_.nightsIdle;
    const Seconds night = kTick * std::floor(Seconds(morning - now) / kTick);
    if (!pass(night) || !step("the morning after a night left on")) return false;
  }
  if (!pass(kTick * static_cast<double>(between(1, 9)))) return false;
  resumeInput();
  if (chance(50)) switchTo(kEditor);
  return step("back at the desk");
}

bool SimulatedUser::sleep(Seconds length) {
  program_.workspace.stopInputAt(program_.scheduler.now());
  const Seconds beforeSleep = kTick * static_cast<double>(between(1, kMaxTicksBeforeSleep));
  if (!pass(beforeSleep) || !suspend(length - beforeSleep)) return false;
  resumeInput();
  return step("back from a break with the lid closed");
}

// The machine sleeps: the wall clock moves on and the timers do not.
bool SimulatedUser::suspend(Seconds length) {
  ++tally_.suspends;
  program_.scheduler.moveWallClock(length);
  // The wake signal and the first tick after it come in either order.
  if (chance(50)) {
    program_.wallClockChanged();
    if (!pass(kTick)) return false;
  } else {
    if (!pass(kTick)) return false;
    program_.wallClockChanged();
  }
  return step("woke up");
}

bool SimulatedUser::pass(Seconds amount) {
  const Calendar& calendar = program_.calendar;
  while (amount > Seconds::zero()) {
    const TimePoint now = program_.scheduler.now();
    const TimePoint early = calendar.startOfDay(*calendar.addingDays(1, calendar.startOfDay(now))) +
                            std::chrono::seconds{5};
    const Seconds toEarly = early - now;
    if (toEarly >= amount) {
      program_.advance(amount);
      return true;
    }
    program_.advance(toEarly);
    amount -= toEarly;
    if (!step("the first moments of the day")) return false;
  }
  return true;
}

bool SimulatedUser::step(const std::string& what) {
  ++tally_.steps;
  SCOPED_TRACE(local_.string(program_.scheduler.now()) + ", after " + what);
  return checker_.check();
}

void SimulatedUser::switchTo(const RunningApplication& app) {
  ++tally_.switches;
  program_.activate(app);
}

void SimulatedUser::resumeInput() { program_.workspace.setIdleSeconds(0.0); }

}  // namespace noeda::test
