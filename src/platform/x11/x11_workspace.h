#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/activation_observers.h"
#include "platform/desktop/application_identities.h"
#include "runtime/scheduler.h"
#include "tracking/workspace.h"

namespace noeda {

class X11Connection;
class X11EventThread;
class X11IdleTime;

// The workspace on an X server with an EWMH window manager. The front
// application is the owner of _NET_ACTIVE_WINDOW, the running ones are the
// owners of the task-bar windows in _NET_CLIENT_LIST, and idle times come
// from the server's input counters. Activations are read on a thread of its
// own and delivered on the main thread through the scheduler, one per change
// of application (another window of the same application is no switch).
// That thread has a connection of its own, so the main thread's round trips
// never wake it.
//
// Without a display or without the extensions it needs, it answers none,
// empty or 0 and says why in the debug log.
class X11Workspace final : public Workspace {
 public:
  // An empty display name means $DISPLAY. `scheduler` and `identities` must
  // outlive the workspace.
  X11Workspace(Scheduler& scheduler, ApplicationIdentities& identities,
               const std::string& displayName = {});
  // Stops the event thread and closes the connection; subscriptions kept
  // past this point simply receive nothing.
  ~X11Workspace() override;
  X11Workspace(const X11Workspace&) = delete;
  X11Workspace& operator=(const X11Workspace&) = delete;

  std::optional<RunningApplication> frontmostApplication() override;
  std::vector<RunningApplication> runningApplications() override;
  double secondsSinceLastEvent(InputEvent event) override;
  [[nodiscard]] Subscription observeActivation(ActivationObserver observer) override;

  // False when no display could be opened.
  bool connected() const;

 private:
  std::optional<RunningApplication> queryFrontmost(X11Connection& connection);
  void activeWindowChanged();

  Scheduler& scheduler_;
  ApplicationIdentities& identities_;
  // The main thread's queries; it selects no events.
  std::unique_ptr<X11Connection> connection_;
  // The event thread's alone: its events and the queries it makes.
  std::unique_ptr<X11Connection> eventConnection_;
  std::unique_ptr<X11IdleTime> idleTime_;
  std::shared_ptr<ActivationObservers> observers_;
  // Touched only by the event thread (and by the constructor before it runs).
  std::optional<RunningApplication> lastActivated_;
  // Last member: stops before anything it uses goes away.
  std::unique_ptr<X11EventThread> eventThread_;
};

}  // namespace noeda
