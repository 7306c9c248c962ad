#include "tracking/session_context_engine.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "alerts/notification_manager.h"
#include "model/app_preferences.h"
#include "store/day_store.h"
#include "tracking/work_mode_ids.h"

namespace noeda {
namespace {

constexpr Seconds kTickInterval{10.0};
constexpr Seconds kRunningCacheLifetime{30.0};
// Whole seconds, so that a switch exactly an hour old compares exactly.
constexpr std::chrono::seconds kSwitchWindow{3600};

}  // namespace

SessionContextEngine::SessionContextEngine(Scheduler& scheduler, Workspace& workspace,
                                           DefaultsStore& defaults, DayStore& store,
                                           NotificationManager& notifications)
    : scheduler_(scheduler),
      workspace_(workspace),
      defaults_(defaults),
      store_(store),
      notifications_(notifications),
      aiIDs_(WorkModeIDs::aiIDs, linuxWorkModeIDs().ai),
      meetingIDs_(WorkModeIDs::meetingIDs, linuxWorkModeIDs().meeting),
      chatIDs_(WorkModeIDs::chatIDs, linuxWorkModeIDs().chat),
      writingIDs_(WorkModeIDs::writingIDs, linuxWorkModeIDs().writing),
      ideIDs_(WorkModeIDs::ideIDs, linuxWorkModeIDs().ide),
      browserIDs_(WorkModeIDs::browserIDs, linuxWorkModeIDs().browser) {}

SessionContextEngine::~SessionContextEngine() = default;

void SessionContextEngine::start() {
  timer_ = scheduler_.scheduleRepeating(kTickInterval, lifetime_.guard([this] { tick(); }));
}

void SessionContextEngine::stop() { timer_.cancel(); }

void SessionContextEngine::tick() {
  const TimePoint now = scheduler_.now();
  const auto frontApp = workspace_.frontmostApplication();
  std::string front = frontApp ? frontApp->bundleIdentifier.value_or(std::string{}) : std::string{};
  const std::vector<RunningID>& running = runningBundleIDs();

  if (front != lastFrontApp_ && !lastFrontApp_.empty()) {
    switchLog_.push_back({std::move(lastFrontApp_), now});
  }
  lastFrontApp_ = front;

  // Every entry, not only the oldest ones: a wall clock set back can leave
  // the log out of time order.
  const TimePoint cutoff = now - kSwitchWindow;
  std::erase_if(switchLog_, [&](const Switch& entry) { return entry.time < cutoff; });
  const std::size_t switches = switchLog_.size();

  const Mode chosen = chooseMode(switches, front, running);
  scheduler_.post(lifetime_.guard([this, chosen, switches] {
    mode = chosen;
    switchesLastHour = static_cast<std::int64_t>(switches);
  }));

  const double idleSeconds = std::min(workspace_.secondsSinceLastEvent(InputEvent::keyDown),
                                      workspace_.secondsSinceLastEvent(InputEvent::mouseMoved));
  // Away from the machine, the streak of high temperature ends.
  const bool away = AppPreferences::idleTimeout(defaults_) < idleSeconds;
  notifications_.checkTemperature(away ? 0.0 : store_.temperature());
}

const std::vector<SessionContextEngine::RunningID>& SessionContextEngine::runningBundleIDs() {
  const TimePoint now = scheduler_.now();
  // A wall clock set back would otherwise keep the list for as long as it
  // was set back.
  if (lastRunningFetch_ && now >= *lastRunningFetch_ &&
      now - *lastRunningFetch_ < kRunningCacheLifetime) {
    return cachedRunning_;
  }
  lastRunningFetch_ = now;
  cachedRunning_.clear();
  for (RunningApplication& app : workspace_.runningApplications()) {
    if (!app.isRegular || !app.bundleIdentifier) continue;
    std::string lowered = ModeIdentifierList::lowerCased(*app.bundleIdentifier);
    cachedRunning_.push_back({std::move(*app.bundleIdentifier), std::move(lowered)});
  }
  return cachedRunning_;
}

SessionContextEngine::Mode SessionContextEngine::chooseMode(
    std::size_t switches, const std::string& front, const std::vector<RunningID>& running) const {
  if (switches > 14) return Mode::distracted;
  if (switches > 7) return Mode::switching;
  const std::string lowered = ModeIdentifierList::lowerCased(front);
  if (aiIDs_.matches(front, lowered)) return Mode::aiSession;
  if (meetingIDs_.matches(front, lowered)) return Mode::meeting;
  if (chatIDs_.matches(front, lowered)) return Mode::communication;
  if (writingIDs_.matches(front, lowered)) return Mode::writing;
  if (ideIDs_.matches(front, lowered)) return Mode::coding;
  // An editor that is merely open, even behind a browser, counts as coding.
  for (const RunningID& app : running) {
    if (ideIDs_.matches(app.id, app.lowerCased)) return Mode::coding;
  }
  if (browserIDs_.matches(front, lowered)) return Mode::browsing;
  return Mode::idle;
}

}  // namespace noeda
