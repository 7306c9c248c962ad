#pragma once

#include <functional>
#include <optional>

#include "alerts/notification_center.h"
#include "platform/sqlite/defaults_storage.h"
#include "runtime/lifetime.h"
#include "runtime/scheduler.h"
#include "runtime/subscription.h"

namespace noeda {

class SqliteDefaultsStore;

// Tells the user when the defaults store does not save this session's
// values, once per run however often that happens again, and while the
// file takes no writes, offers it the kept ones every half minute, so they
// reach it soon after room returns. Saving again needs no word: the notice
// said it would happen. Main thread.
class StorageWatch {
 public:
  static constexpr Seconds retryInterval{30.0};

  // `changed` runs on the main thread after the store's storage changed,
  // for what shows it.
  StorageWatch(Scheduler& scheduler, SqliteDefaultsStore& defaults,
               NotificationCenter& notifications, std::function<void()> changed);
  ~StorageWatch();
  StorageWatch(const StorageWatch&) = delete;
  StorageWatch& operator=(const StorageWatch&) = delete;

  // Says what the store found at start; what changes later is followed from
  // construction on.
  void start();

 private:
  void follow();
  void keepRetrying();
  void tell(const DefaultsStorage& storage);

  Scheduler& scheduler_;
  SqliteDefaultsStore& defaults_;
  NotificationCenter& notifications_;
  std::function<void()> changed_;
  Subscription watch_;
  TaskHandle retry_;
  bool started_ = false;
  // What follow() last acted on, none before start(): a change the store
  // told of before may arrive after it.
  std::optional<DefaultsPersistence> handled_;
  bool told_ = false;
  Lifetime lifetime_;  // last: ends first
};

}  // namespace noeda
