#pragma once

#include <string>

#include "platform/desktop/notified_idle_time.h"

struct ext_idle_notification_v1;
struct ext_idle_notifier_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;
struct wl_seat;

namespace noeda {

class WaylandConnection;

// Asks the compositor for idle notices on its first seat and hands them to
// `idleTime`: through ext_idle_notifier_v1 where offered, else through the
// older org_kde_kwin_idle.
class WaylandIdleNotification {
 public:
  enum class Source { extIdleNotifier, kdeIdle, none };

  // `idleTime` must outlive this; call with dispatching not yet started.
  WaylandIdleNotification(WaylandConnection& connection, NotifiedIdleTime& idleTime);
  // Call with dispatching stopped.
  ~WaylandIdleNotification();
  WaylandIdleNotification(const WaylandIdleNotification&) = delete;
  WaylandIdleNotification& operator=(const WaylandIdleNotification&) = delete;

  Source source() const { return source_; }

 private:
  NotifiedIdleTime& idleTime_;
  Source source_ = Source::none;
  wl_seat* seat_ = nullptr;
  ext_idle_notifier_v1* notifier_ = nullptr;
  ext_idle_notification_v1* notification_ = nullptr;
  org_kde_kwin_idle* kdeIdle_ = nullptr;
  org_kde_kwin_idle_timeout* kdeTimeout_ = nullptr;
};

}  // namespace noeda
