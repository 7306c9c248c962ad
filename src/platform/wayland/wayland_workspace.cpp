#include "platform/wayland/wayland_workspace.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/desktop/notified_idle_time.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_event_thread.h"
#include "platform/wayland/wayland_idle_notification.h"
#include "platform/wayland/wayland_plasma_windows.h"
#include "platform/wayland/wayland_toplevels.h"
#include "runtime/log.h"

namespace noeda {

WaylandWorkspace::WaylandWorkspace(Scheduler& scheduler, ApplicationIdentities& identities)
    : WaylandWorkspace(scheduler, identities, Options{}) {}

WaylandWorkspace::WaylandWorkspace(Scheduler& scheduler, ApplicationIdentities& identities,
                                   Options options)
    : scheduler_(scheduler),
      identities_(identities),
      observers_(std::make_shared<ActivationObservers>()),
      idleTime_(std::make_unique<NotifiedIdleTime>(options.idleResolution)),
      connection_(std::make_unique<WaylandConnection>(options.displayName)) {
  if (!connection_->ok()) return;
  auto onFrontChanged = [this](const std::optional<WaylandWindowList::Window>& front) {
    frontChanged(front);
  };
  windows_ = std::make_unique<WaylandToplevels>(*connection_, onFrontChanged);
  if (!windows_->available()) {
    windows_ = std::make_unique<WaylandPlasmaWindows>(*connection_, onFrontChanged);
  }
  idleNotification_ = std::make_unique<WaylandIdleNotification>(*connection_, *idleTime_);
  // The windows there are now, so the application in front at start is no
  // switch when the compositor announces it again. Plasma's list needs a
  // second trip: the first brings the windows' names, the second their
  // states.
  if (!connection_->roundtrip() || !connection_->roundtrip()) {
    debugLog("wayland: the display broke while listing its windows");
    return;
  }
  if (const auto front = windows_->front()) lastActivated_ = identify(*front);
  announcing_ = true;
  eventThread_ = std::make_unique<WaylandEventThread>(connection_->raw());
}

WaylandWorkspace::~WaylandWorkspace() {
  eventThread_.reset();
  observers_->close();
  idleNotification_.reset();
  windows_.reset();
}

bool WaylandWorkspace::connected() const { return connection_->ok(); }

bool WaylandWorkspace::hasWindowList() const { return windows_ && windows_->available(); }

bool WaylandWorkspace::hasIdleNotification() const {
  return idleNotification_ && idleNotification_->source() != WaylandIdleNotification::Source::none;
}

RunningApplication WaylandWorkspace::identify(const WaylandWindowList::Window& window) {
  // An app_id plays the part of both WM_CLASS strings.
  return identities_.identify(WindowOwner{window.processID, window.appID, window.appID});
}

std::optional<RunningApplication> WaylandWorkspace::frontmostApplication() {
  if (!windows_) return std::nullopt;
  const auto front = windows_->front();
  if (!front) return std::nullopt;
  return identify(*front);
}

std::vector<RunningApplication> WaylandWorkspace::runningApplications() {
  std::vector<RunningApplication> applications;
  if (!windows_) return applications;
  for (const auto& window : windows_->all()) {
    // The desktop and the panels are the desktop's own, as on X11.
    if (!window.listed) continue;
    RunningApplication application = identify(window);
    if (std::find(applications.begin(), applications.end(), application) == applications.end()) {
      applications.push_back(std::move(application));
    }
  }
  return applications;
}

double WaylandWorkspace::secondsSinceLastEvent(InputEvent) {
  return idleTime_->secondsSinceLastInput(NotifiedIdleTime::Clock::now());
}

Subscription WaylandWorkspace::observeActivation(ActivationObserver observer) {
  return ActivationObservers::add(observers_, std::move(observer));
}

void WaylandWorkspace::frontChanged(const std::optional<WaylandWindowList::Window>& window) {
  if (!announcing_) return;
  // No activated window (the last one closed, focus on an empty workspace)
  // brings nothing to the front; the next real activation is compared with
  // the application that was in front before.
  if (!window) return;
  auto application = identify(*window);
  if (application == lastActivated_) return;
  lastActivated_ = application;
  scheduler_.post([observers = observers_, application = std::move(application)] {
    observers->notify(application);
  });
}

}  // namespace noeda
