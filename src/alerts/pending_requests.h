#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/notification_center.h"
#include "model/defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/lifetime.h"
#include "runtime/scheduler.h"

namespace noeda {

// The notifications waiting for a calendar trigger. The desktop's
// notification service has no triggers, so the program keeps them: in the
// defaults store, so a pending one survives a restart, and on a timer to the
// trigger's local wall-clock time, delivering each once.
//
// Timers run on a clock that stops while the machine sleeps, and the wall
// clock can be set: rearm() measures every delay again from now and
// delivers what has come due meanwhile. A timer also checks the wall clock
// when it fires, so coarse or drifting timers never deliver early.
//
// Every method is safe from any thread; `deliver` runs on the main thread
// (or on the caller's, from add() and rearm()), never under a lock.
// Construct and destroy it on the main thread.
class PendingRequests {
 public:
  using Deliver = std::function<void(const NotificationRequest&)>;

  // Loads what an earlier run left under `storageKey`; nothing is armed
  // before the first rearm().
  PendingRequests(Scheduler& scheduler, const Calendar& calendar, DefaultsStore& store,
                  std::string storageKey, Deliver deliver);
  ~PendingRequests();
  PendingRequests(const PendingRequests&) = delete;
  PendingRequests& operator=(const PendingRequests&) = delete;

  // Replaces a pending request with the same identifier. A trigger that is
  // already due delivers at once; one naming no moment is dropped.
  void add(const NotificationRequest& request);
  // True when a pending request was removed.
  bool remove(std::string_view identifier);
  void rearm();

  std::vector<NotificationRequest> requests() const;

 private:
  struct Entry {
    NotificationRequest request;
    std::uint64_t sequence = 0;
    TaskHandle timer;
  };
  enum class Armed { waiting, due, invalid };

  Armed arm(Entry& entry);  // under mutex_
  void fire(const std::string& identifier, std::uint64_t sequence);
  void persist();  // under mutex_

  Scheduler& scheduler_;
  const Calendar& calendar_;
  DefaultsStore& store_;
  const std::string storageKey_;
  const Deliver deliver_;

  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::uint64_t nextSequence_ = 1;

  Lifetime lifetime_;  // last: ends first
};

}  // namespace noeda
