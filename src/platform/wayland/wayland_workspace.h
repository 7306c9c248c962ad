#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/activation_observers.h"
#include "platform/desktop/application_identities.h"
#include "platform/wayland/wayland_window_list.h"
#include "runtime/scheduler.h"
#include "tracking/workspace.h"

namespace noeda {

class NotifiedIdleTime;
class WaylandConnection;
class WaylandEventThread;
class WaylandIdleNotification;

// The workspace on a wlroots compositor (sway, Hyprland, river, labwc) or on
// KWin. The front application is the owner of the activated window in the
// compositor's window list (wlroots' foreign-toplevel list where offered,
// else Plasma's window management), the running ones are the owners of its
// windows that belong in a task bar, each app_id resolved to a desktop
// entry as a WM_CLASS is, with the client's process where the compositor
// tells it; XWayland windows are in the same list. Idle is notified, not read:
// ext_idle_notifier_v1 or org_kde_kwin_idle say when no input came for a
// while, so the seconds since the last input are 0 within that while and
// the same for every kind of input.
//
// Everything Wayland happens on a thread of its own, which keeps the list
// and the idle state; the main thread only reads them. Activations arrive
// on the main thread through the scheduler, one per change of application.
//
// Without a display, or without the protocols, it answers none, empty or 0
// and says why in the debug log.
class WaylandWorkspace final : public Workspace {
 public:
  struct Options {
    // Empty means $WAYLAND_DISPLAY.
    std::string displayName;
    // Input closer to now than this reads as now: the compositor notifies
    // after each pause this long, and again when input resumes.
    std::chrono::milliseconds idleResolution = std::chrono::seconds(5);
  };

  // `scheduler` and `identities` must outlive the workspace.
  WaylandWorkspace(Scheduler& scheduler, ApplicationIdentities& identities, Options options);
  WaylandWorkspace(Scheduler& scheduler, ApplicationIdentities& identities);
  // Stops the event thread and disconnects; subscriptions kept past this
  // point simply receive nothing.
  ~WaylandWorkspace() override;
  WaylandWorkspace(const WaylandWorkspace&) = delete;
  WaylandWorkspace& operator=(const WaylandWorkspace&) = delete;

  std::optional<RunningApplication> frontmostApplication() override;
  std::vector<RunningApplication> runningApplications() override;
  double secondsSinceLastEvent(InputEvent event) override;
  [[nodiscard]] Subscription observeActivation(ActivationObserver observer) override;

  // False when no display could be opened.
  bool connected() const;
  // Whether the compositor lists its windows and notifies idleness.
  bool hasWindowList() const;
  bool hasIdleNotification() const;

 private:
  RunningApplication identify(const WaylandWindowList::Window& window);
  void frontChanged(const std::optional<WaylandWindowList::Window>& window);

  Scheduler& scheduler_;
  ApplicationIdentities& identities_;
  std::shared_ptr<ActivationObservers> observers_;
  std::unique_ptr<NotifiedIdleTime> idleTime_;
  std::unique_ptr<WaylandConnection> connection_;
  std::unique_ptr<WaylandWindowList> windows_;
  std::unique_ptr<WaylandIdleNotification> idleNotification_;
  // Touched only by the event thread (and by the constructor before it runs).
  std::optional<RunningApplication> lastActivated_;
  bool announcing_ = false;
  // Last member: stops before anything it uses goes away.
  std::unique_ptr<WaylandEventThread> eventThread_;
};

}  // namespace noeda
