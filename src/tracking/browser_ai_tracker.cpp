#include "tracking/browser_ai_tracker.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "model/activity_session.h"
#include "model/app_preferences.h"
#include "runtime/log.h"
#include "store/day_store.h"
#include "tracking/browser_sites.h"
#include "tracking/supported_browsers.h"

namespace noeda {
namespace {

constexpr std::chrono::seconds kSessionLength{30};
constexpr std::int64_t kMeetingTokens = 10;
constexpr std::int64_t kAITokens = 25;

const BrowserSite* firstSiteIn(std::span<const BrowserSite> lookup, const std::string& url) {
  for (const BrowserSite& site : lookup) {
    if (url.find(site.domain) != std::string::npos) return &site;
  }
  return nullptr;
}

// Clears the poll's flag on every way out.
class InFlight {
 public:
  explicit InFlight(bool& flag) : flag_(flag) { flag_ = true; }
  ~InFlight() { flag_ = false; }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;

 private:
  bool& flag_;
};

}  // namespace

BrowserAITracker::BrowserAITracker(Scheduler& scheduler, DayStore& store, DefaultsStore& defaults,
                                   Workspace& workspace, BrowserBridge& bridge,
                                   OnboardingCompleteSource onboardingComplete)
    : scheduler_(scheduler),
      defaults_(defaults),
      workspace_(workspace),
      bridge_(bridge),
      onboardingComplete_(std::move(onboardingComplete)),
      store_(store) {}

void BrowserAITracker::start() {
  if (AppPreferences::hasLaunched(defaults_)) {
    probeForPermission();
  } else if (onboardingComplete_) {
    // Handled on a later turn of the main queue, so the registration is not
    // dropped from inside the source's own delivery.
    onboardingObserver_ = onboardingComplete_(
        [this] { scheduler_.post(lifetime_.guard([this] { handleOnboardingComplete(); })); });
  }
  timer_ = scheduler_.scheduleRepeating(pollInterval, lifetime_.guard([this] { poll(); }));
}

void BrowserAITracker::stop() {
  timer_.cancel();
  lastURL_.reset();
  onboardingObserver_.reset();
}

void BrowserAITracker::handleOnboardingComplete() {
  // A second delivery, or one after stop(), finds the registration gone.
  if (!onboardingObserver_) return;
  onboardingObserver_.reset();
  probeForPermission();
}

void BrowserAITracker::poll() {
  // The bridge answers at once; the flag still keeps a poll started by a
  // nested event loop from overlapping this one.
  if (scriptInFlight_) return;
  const InFlight inFlight(scriptInFlight_);

  const std::optional<RunningApplication> front = workspace_.frontmostApplication();
  if (!front || !front->bundleIdentifier) return;
  const std::string& bundleID = *front->bundleIdentifier;
  if (!browserToPoll(bundleID)) return;

  std::optional<std::string> url = bridge_.activeTabURL(bundleID);
  if (!url || url->empty()) {
    lastURL_.reset();
    return;
  }
  if (lastURL_ == url) return;
  lastURL_ = url;
  processURL(*url);
}

void BrowserAITracker::processURL(const std::string& url) {
  const TimePoint now = scheduler_.now();
  if (const BrowserSite* meeting = firstSiteIn(meetingLookup(), url)) {
    store_.addSession(makeActivitySession(
        "browser.meeting." + std::string(meeting->domain), std::string(meeting->display) + " (web)",
        TokenType::input, now - kSessionLength, now, kMeetingTokens));
    return;
  }
  if (const BrowserSite* ai = firstSiteIn(aiLookup(), url)) {
    store_.addSession(makeActivitySession("browser.ai." + std::string(ai->domain),
                                          std::string(ai->display) + " (web)", TokenType::ai,
                                          now - kSessionLength, now, kAITokens));
  }
}

void BrowserAITracker::probeForPermission() {
  std::vector<std::string> running;
  for (const RunningApplication& app : workspace_.runningApplications()) {
    if (app.bundleIdentifier) running.push_back(*app.bundleIdentifier);
  }
  const std::optional<std::string> browser = browserToProbe(running);
  if (!browser) return;
  const bool connected = bridge_.isConnected(*browser);
  debugLog("BrowserAITracker: the extension of " + *browser +
           (connected ? " is connected" : " is not connected"));
}

}  // namespace noeda
