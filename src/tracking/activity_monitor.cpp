#include "tracking/activity_monitor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <utility>

#include "model/activity_session.h"
#include "model/app_identity.h"
#include "model/app_preferences.h"
#include "model/category_lookup.h"
#include "store/day_store.h"
#include "tracking/truncated_tokens.h"

namespace noeda {
namespace {

constexpr Seconds kTickInterval{10.0};
constexpr double kMinuteSeconds = 60.0;
constexpr double kMinimumRemainderSeconds = 5.0;
// More than an hour counted and never handed over cannot be real activity.
constexpr double kRunawaySeconds = 3600.0;
constexpr double kBreakMinMinutes = 10.0;
constexpr double kBreakMaxMinutes = 120.0;
constexpr double kRecoveryPerMinute = 30.0;
constexpr double kRecoveryMaxMinutes = 60.0;
constexpr Seconds kAssistantCheckInterval{30.0};
constexpr Seconds kAssistantCheckDeadline{5.0};

constexpr InputEvent kInputKinds[] = {InputEvent::keyDown, InputEvent::keyUp,
                                      InputEvent::mouseMoved, InputEvent::leftMouseDown,
                                      InputEvent::scrollWheel};

}  // namespace

ActivityMonitor::ActivityMonitor(Scheduler& scheduler, Workspace& workspace,
                                 DefaultsStore& defaults, DayStore& store,
                                 const PublishedView<WorkMode>& mode, ProcessRunner& processes,
                                 std::optional<std::string> pgrepPath)
    : scheduler_(scheduler),
      workspace_(workspace),
      defaults_(defaults),
      store_(store),
      mode_(mode),
      processes_(processes),
      pgrepPath_(std::move(pgrepPath)),
      sessionStart_(scheduler.now()) {}

ActivityMonitor::~ActivityMonitor() = default;

void ActivityMonitor::start() {
  isTracking = true;
  activation_ = workspace_.observeActivation(
      [this](const std::optional<RunningApplication>& app) { handleActivation(app); });
  tickTimer_ = scheduler_.scheduleRepeating(kTickInterval, lifetime_.guard([this] { tick(); }));
  if (auto front = workspace_.frontmostApplication()) beginSession(*front);
}

void ActivityMonitor::stop() {
  isTracking = false;
  tickTimer_.cancel();
  activation_.reset();
  handOverRemainder();
}

void ActivityMonitor::tick() {
  double idleSeconds = workspace_.secondsSinceLastEvent(kInputKinds[0]);
  for (InputEvent kind : kInputKinds) {
    idleSeconds = std::min(idleSeconds, workspace_.secondsSinceLastEvent(kind));
  }
  const TimePoint now = scheduler_.now();

  if (idleSeconds > AppPreferences::idleTimeout(defaults_)) {
    if (idleStartTime_) return;
    idleStartTime_ = now;
    handOverRemainder();
    return;
  }

  if (accumulatedSecs_ > kRunawaySeconds) accumulatedSecs_ = 0.0;
  if (const auto idleStart = std::exchange(idleStartTime_, std::nullopt)) {
    const double breakMinutes = Seconds(now - *idleStart).count() / kMinuteSeconds;
    if (breakMinutes >= kBreakMinMinutes && breakMinutes < kBreakMaxMinutes) {
      const std::int64_t recovered = truncatedTokens(
          std::min(breakMinutes - kBreakMinMinutes, kRecoveryMaxMinutes) * kRecoveryPerMinute);
      if (recovered >= 1) store_.recoverTokens(recovered);
    }
  }
  // The nominal length of a tick, not the time measured since the last one.
  accumulatedSecs_ += kTickInterval.count();
  if (currentCategory_ && accumulatedSecs_ >= kMinuteSeconds) {
    const double wholeMinutes = std::trunc(accumulatedSecs_ / kMinuteSeconds);
    accumulatedSecs_ = std::fmod(accumulatedSecs_, kMinuteSeconds);
    flush(wholeMinutes, *currentCategory_);
  }
}

std::int64_t ActivityMonitor::tokenVelocity() const { return store_.cachedVelocity; }

std::vector<HourBucket> ActivityMonitor::hourlyData() const { return store_.cachedHourlyBuckets; }

void ActivityMonitor::handleActivation(const std::optional<RunningApplication>& app) {
  if (!app) return;
  // Our own popover or preferences in front is not a switch away from work.
  if (app->bundleIdentifier && *app->bundleIdentifier == ownBundleIdentifier) return;
  handOverRemainder();
  beginSession(*app);
}

void ActivityMonitor::beginSession(const RunningApplication& app) {
  frontApp_ = app;
  sessionStart_ = scheduler_.now();
  accumulatedSecs_ = 0.0;

  const std::string bundleID = app.bundleIdentifier.value_or(std::string{});
  AppCategory looked = category(bundleID);
  if (looked.isTerminal && isClaudeCodeActive()) {
    looked = AppCategory{PrefixList{bundleID}, TokenType::ai, 50, "Claude Code", false};
  }
  currentCategory_ = std::move(looked);

  std::string name = app.localizedName.value_or(app.bundleIdentifier.value_or("Unknown"));
  scheduler_.post(lifetime_.guard([this, name = std::move(name), type = currentCategory_->tokenType,
                                   rate = currentCategory_->tokensPerMinute]() mutable {
    currentApp = std::move(name);
    currentType = type;
    currentRate = rate;
  }));
}

void ActivityMonitor::flush(double minutes, const AppCategory& category) {
  if (!frontApp_ || category.tokensPerMinute < 1) return;
  const double multiplier = noeda::multiplier(mode_.get());
  const std::int64_t raw = std::max<std::int64_t>(
      truncatedTokens(static_cast<double>(category.tokensPerMinute) * minutes * multiplier), 1);

  store_.addSession(makeActivitySession(frontApp_->bundleIdentifier.value_or("unknown"),
                                        frontApp_->localizedName.value_or("Unknown"),
                                        category.tokenType, sessionStart_, scheduler_.now(), raw));
}

void ActivityMonitor::handOverRemainder() {
  if (currentCategory_ && accumulatedSecs_ >= kMinimumRemainderSeconds) {
    flush(accumulatedSecs_ / kMinuteSeconds, *currentCategory_);
  }
  accumulatedSecs_ = 0.0;
}

bool ActivityMonitor::isClaudeCodeActive() {
  const TimePoint now = scheduler_.now();
  // A wall clock set back counts as due, or no check would run for as long
  // as it was set back.
  const bool due = !claudeCheckTime_ || now < *claudeCheckTime_ ||
                   now - *claudeCheckTime_ >= kAssistantCheckInterval;
  if (due && pgrepPath_) {
    claudeCheckTime_ = now;
    // The result travels to the main thread in the posted task; the worker
    // touches no other state of the monitor.
    auto running = std::make_shared<bool>(false);
    Task deliver = lifetime_.guard([this, running] { claudeCodeRunning_ = *running; });
    ProcessRequest request{.executable = *pgrepPath_,
                           .arguments = {"-x", "claude"},
                           .environment = {},
                           .workingDirectory = std::nullopt,
                           .deadline = kAssistantCheckDeadline};
    scheduler_.dispatch(QueuePriority::background,
                        [&processes = processes_, &scheduler = scheduler_,
                         request = std::move(request), running, deliver = std::move(deliver)] {
                          const ProcessResult result = processes.run(request);
                          *running = result.launched && result.exitStatus == 0;
                          scheduler.post(deliver);
                        });
  }
  return claudeCodeRunning_;
}

}  // namespace noeda
