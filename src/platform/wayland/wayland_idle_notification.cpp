#include "platform/wayland/wayland_idle_notification.h"

#include <wayland-client.h>

#include <cstdint>

#include "platform/wayland/wayland_connection.h"
#include "runtime/log.h"
#include "wayland/ext-idle-notify-v1-client-protocol.h"
#include "wayland/idle-client-protocol.h"

namespace noeda {

namespace {

NotifiedIdleTime& idleTimeOf(void* data) { return *static_cast<NotifiedIdleTime*>(data); }

void onIdle(void* data) { idleTimeOf(data).idled(NotifiedIdleTime::Clock::now()); }
void onResume(void* data) { idleTimeOf(data).resumed(); }

const ext_idle_notification_v1_listener extListener = {
    [](void* data, ext_idle_notification_v1*) { onIdle(data); },
    [](void* data, ext_idle_notification_v1*) { onResume(data); },
};

const org_kde_kwin_idle_timeout_listener kdeListener = {
    [](void* data, org_kde_kwin_idle_timeout*) { onIdle(data); },
    [](void* data, org_kde_kwin_idle_timeout*) { onResume(data); },
};

}  // namespace

WaylandIdleNotification::WaylandIdleNotification(WaylandConnection& connection,
                                                 NotifiedIdleTime& idleTime)
    : idleTime_(idleTime) {
  const auto* seat = connection.find(wl_seat_interface.name);
  if (seat == nullptr) {
    debugLog("wayland: the compositor offers no seat; idle times read 0");
    return;
  }
  const auto timeout = static_cast<uint32_t>(idleTime_.resolution().count());
  if (const auto* global = connection.find(ext_idle_notifier_v1_interface.name)) {
    seat_ = static_cast<wl_seat*>(connection.bind(*seat, &wl_seat_interface, 1));
    notifier_ = static_cast<ext_idle_notifier_v1*>(
        connection.bind(*global, &ext_idle_notifier_v1_interface, 1));
    notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, timeout, seat_);
    ext_idle_notification_v1_add_listener(notification_, &extListener, &idleTime_);
    source_ = Source::extIdleNotifier;
    debugLog("wayland: idle from ext_idle_notifier_v1, any input");
  } else if (const auto* global = connection.find(org_kde_kwin_idle_interface.name)) {
    seat_ = static_cast<wl_seat*>(connection.bind(*seat, &wl_seat_interface, 1));
    kdeIdle_ =
        static_cast<org_kde_kwin_idle*>(connection.bind(*global, &org_kde_kwin_idle_interface, 1));
    kdeTimeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat_, timeout);
    org_kde_kwin_idle_timeout_add_listener(kdeTimeout_, &kdeListener, &idleTime_);
    source_ = Source::kdeIdle;
    debugLog("wayland: idle from org_kde_kwin_idle, any input");
  } else {
    debugLog("wayland: the compositor offers no idle notifier; idle times read 0");
  }
}

WaylandIdleNotification::~WaylandIdleNotification() {
  if (notification_ != nullptr) ext_idle_notification_v1_destroy(notification_);
  if (notifier_ != nullptr) ext_idle_notifier_v1_destroy(notifier_);
  if (kdeTimeout_ != nullptr) org_kde_kwin_idle_timeout_release(kdeTimeout_);
  if (kdeIdle_ != nullptr) org_kde_kwin_idle_destroy(kdeIdle_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
}

}  // namespace noeda
