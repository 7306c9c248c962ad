#pragma once

#include <QDBusConnection>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "alerts/notification_center.h"
#include "alerts/pending_requests.h"
#include "model/defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/lifetime.h"
#include "runtime/scheduler.h"

namespace noeda {

class NotificationClosedRelay;

// Desktop notifications through org.freedesktop.Notifications.
//
// A notification shown again under the same identifier replaces the shown
// one through replaces_id, with the id the server returned last time (a
// server may hand out a new one after the user dismissed it). Calendar
// triggers are kept by the program (PendingRequests), stored under
// "noeda.notif.pending" in the defaults store.
//
// Methods may be called from any thread; all D-Bus work happens on the main
// thread, never waiting for the bus. Construct and destroy it on the main
// thread; the connection is used from the main thread only.
class FreedesktopNotificationCenter final : public NotificationCenter {
 public:
  static constexpr const char* pendingKey = "noeda.notif.pending";

  // Arms what an earlier run left pending; what came due meanwhile is shown.
  FreedesktopNotificationCenter(Scheduler& scheduler, const Calendar& calendar,
                                DefaultsStore& defaults,
                                QDBusConnection connection = QDBusConnection::sessionBus());
  ~FreedesktopNotificationCenter() override;
  FreedesktopNotificationCenter(const FreedesktopNotificationCenter&) = delete;
  FreedesktopNotificationCenter& operator=(const FreedesktopNotificationCenter&) = delete;

  // Granted when a notification server answers on the bus.
  void requestAuthorization(std::function<void(bool granted)> completion) override;
  void add(const NotificationRequest& request) override;
  void removePending(const std::vector<std::string>& identifiers) override;

  // Measures the pending triggers again from the wall clock; the program
  // calls it after a wake and when the wall clock jumps.
  void rearm();

 private:
  void show(const NotificationRequest& request);  // main thread, as all below
  void send(const NotificationRequest& request);
  void onReply(const std::string& identifier, bool ok, std::uint32_t serverId);
  void onClosed(std::uint32_t serverId);

  Scheduler& scheduler_;
  QDBusConnection connection_;
  std::unique_ptr<NotificationClosedRelay> relay_;

  // Main thread only.
  std::map<std::string, std::uint32_t> shownIds_;
  std::map<std::uint32_t, std::string> identifiersByShownId_;
  // A second show of an identifier waits for the first one's id, so it can
  // replace it; only the latest waiting one is sent.
  std::set<std::string> inFlight_;
  std::map<std::string, NotificationRequest> waiting_;

  PendingRequests pending_;
  Lifetime lifetime_;  // last: ends first
};

}  // namespace noeda
