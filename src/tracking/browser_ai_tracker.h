#pragma once

#include <functional>
#include <optional>
#include <string>

#include "model/defaults_store.h"
#include "runtime/lifetime.h"
#include "runtime/scheduler.h"
#include "runtime/subscription.h"
#include "runtime/time.h"
#include "tracking/browser_bridge.h"
#include "tracking/workspace.h"

namespace noeda {

class DayStore;

// Awards a small fixed session for each new page on an AI chat or creation
// site, or a web meeting, in the browser in front: every 30 s it asks the
// browser bridge for the active tab of the frontmost supported browser and
// matches an address it has not just seen against the site tables. Once
// onboarding is complete it also asks whether the first running browser's
// extension is connected, so a missing extension shows in the debug log.
// Main thread only.
class BrowserAITracker {
 public:
  static constexpr Seconds pollInterval{30};

  // Registers its argument to be called when the user finishes onboarding;
  // the registration lasts as long as the Subscription returned.
  using OnboardingCompleteSource = std::function<Subscription(std::function<void()>)>;

  // Starts nothing.
  BrowserAITracker(Scheduler& scheduler, DayStore& store, DefaultsStore& defaults,
                   Workspace& workspace, BrowserBridge& bridge,
                   OnboardingCompleteSource onboardingComplete);
  BrowserAITracker(const BrowserAITracker&) = delete;
  BrowserAITracker& operator=(const BrowserAITracker&) = delete;

  // Probes now if onboarding was completed before, else once it completes;
  // polls every 30 s from now on.
  void start();
  // Stops polling, forgets the last address and any pending probe.
  void stop();
  // One step of the timer.
  void poll();
  // Records one session for the first site the address is on, if any.
  void processURL(const std::string& url);
  // Asks about the first running supported browser; only logs the answer.
  void probeForPermission();

 private:
  void handleOnboardingComplete();

  Scheduler& scheduler_;
  DefaultsStore& defaults_;
  Workspace& workspace_;
  BrowserBridge& bridge_;
  OnboardingCompleteSource onboardingComplete_;

  DayStore& store_;
  TaskHandle timer_;
  Subscription onboardingObserver_;
  std::optional<std::string> lastURL_;
  bool scriptInFlight_ = false;
  Lifetime lifetime_;  // last: deferred work stops before anything else goes
};

}  // namespace noeda
