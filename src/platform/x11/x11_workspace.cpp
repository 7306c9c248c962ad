#include "platform/x11/x11_workspace.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_event_thread.h"
#include "platform/x11/x11_idle_time.h"
#include "platform/x11/x11_windows.h"
#include "runtime/log.h"

namespace noeda {

X11Workspace::X11Workspace(Scheduler& scheduler, ApplicationIdentities& identities,
                           const std::string& displayName)
    : scheduler_(scheduler),
      identities_(identities),
      connection_(std::make_unique<X11Connection>(displayName)),
      eventConnection_(std::make_unique<X11Connection>(displayName)),
      idleTime_(std::make_unique<X11IdleTime>(*connection_)),
      observers_(std::make_shared<ActivationObservers>()) {
  if (!connection_->ok() || !eventConnection_->ok()) return;
  // The application in front at start is no switch when the window manager
  // announces it again.
  lastActivated_ = queryFrontmost(*eventConnection_);
  eventThread_ =
      std::make_unique<X11EventThread>(*eventConnection_, [this] { activeWindowChanged(); });
}

X11Workspace::~X11Workspace() {
  eventThread_.reset();
  observers_->close();
}

bool X11Workspace::connected() const { return connection_->ok(); }

std::optional<RunningApplication> X11Workspace::queryFrontmost(X11Connection& connection) {
  const auto window = activeWindow(connection);
  if (!window) return std::nullopt;
  auto owners = windowOwners(connection, {*window});
  if (!owners.front()) return std::nullopt;
  return identities_.identify(*owners.front());
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() {
  return queryFrontmost(*connection_);
}

std::vector<RunningApplication> X11Workspace::runningApplications() {
  std::vector<RunningApplication> applications;
  const auto owners = windowOwners(*connection_, regularClientWindows(*connection_));
  for (const auto& owner : owners) {
    if (!owner) continue;
    RunningApplication application = identities_.identify(*owner);
    if (std::find(applications.begin(), applications.end(), application) == applications.end()) {
      applications.push_back(std::move(application));
    }
  }
  return applications;
}

double X11Workspace::secondsSinceLastEvent(InputEvent event) {
  return idleTime_->secondsSinceLastEvent(event);
}

Subscription X11Workspace::observeActivation(ActivationObserver observer) {
  return ActivationObservers::add(observers_, std::move(observer));
}

void X11Workspace::activeWindowChanged() {
  auto application = queryFrontmost(*eventConnection_);
  // No active window (the desktop was clicked, the window is closing) brings
  // nothing to the front; the next real activation is compared with the
  // application that was in front before.
  if (!application || application == lastActivated_) return;
  lastActivated_ = application;
  scheduler_.post([observers = observers_, application = std::move(application)] {
    observers->notify(application);
  });
}

}  // namespace noeda
