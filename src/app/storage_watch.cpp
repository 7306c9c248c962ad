#include "app/storage_watch.h"

#include <utility>

#include "app/storage_notice.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "runtime/log.h"

namespace noeda {

StorageWatch::StorageWatch(Scheduler& scheduler, SqliteDefaultsStore& defaults,
                           NotificationCenter& notifications, std::function<void()> changed)
    : scheduler_(scheduler),
      defaults_(defaults),
      notifications_(notifications),
      changed_(std::move(changed)) {
  // The store tells on the writer's thread, which may be any; made here,
  // so that thread only copies it.
  Task follow = lifetime_.guard([this] { this->follow(); });
  watch_ = defaults_.observeStorage([this, follow] { scheduler_.post(follow); });
}

StorageWatch::~StorageWatch() { watch_.reset(); }

void StorageWatch::start() {
  started_ = true;
  follow();
}

void StorageWatch::follow() {
  if (!started_) return;  // start() looks for itself
  const DefaultsStorage storage = defaults_.storage();
  if (handled_ == storage.persistence) return;
  const bool atStart = !handled_;
  handled_ = storage.persistence;
  if (storage.persistence == DefaultsPersistence::persistent) {
    if (!atStart) debugLog("defaults: saving again");
    retry_.cancel();
  } else {
    if (told_) {
      debugLog("defaults: not saving again: " + storage.detail);
    } else {
      tell(storage);
    }
    if (storage.persistence == DefaultsPersistence::pending) keepRetrying();
  }
  if (!atStart && changed_) changed_();
}

void StorageWatch::keepRetrying() {
  if (retry_.isActive()) return;
  retry_ = scheduler_.scheduleRepeating(
      retryInterval, lifetime_.guard([this] { defaults_.retryPendingWrites(); }));
}

void StorageWatch::tell(const DefaultsStorage& storage) {
  const auto notice = storageNotice(storage);
  if (!notice) return;
  told_ = true;
  debugLog("defaults: " + storage.detail);
  notifications_.add(*notice);
}

}  // namespace noeda
