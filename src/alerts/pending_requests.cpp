#include "alerts/pending_requests.h"

#include <chrono>
#include <optional>
#include <utility>

#include "alerts/calendar_trigger_time.h"
#include "alerts/pending_requests_json.h"
#include "runtime/log.h"

namespace noeda {
namespace {

// The event loop's coarse timers may fire a few per cent late, minutes on a
// delay of hours. Long waits are cut short and measured again, so the last
// step is short and its error a fraction of a second.
constexpr double kDirectDelaySeconds = 20.0;
constexpr double kLongDelayShare = 0.9;

Seconds timerDelay(Seconds remaining) {
  return remaining.count() > kDirectDelaySeconds ? remaining * kLongDelayShare : remaining;
}

}  // namespace

PendingRequests::PendingRequests(Scheduler& scheduler, const Calendar& calendar,
                                 DefaultsStore& store, std::string storageKey, Deliver deliver)
    : scheduler_(scheduler),
      calendar_(calendar),
      store_(store),
      storageKey_(std::move(storageKey)),
      deliver_(std::move(deliver)) {
  const auto stored = store_.dataForKey(storageKey_);
  if (!stored) return;
  const auto requests = decodePendingRequests(*stored);
  if (!requests) {
    debugLog("pending notifications: stored list unreadable, starting empty");
    return;
  }
  for (const auto& request : *requests) {
    Entry& entry = entries_[request.identifier];
    entry.request = request;
    entry.sequence = nextSequence_++;
  }
}

PendingRequests::~PendingRequests() = default;

PendingRequests::Armed PendingRequests::arm(Entry& entry) {
  entry.timer.cancel();
  entry.sequence = nextSequence_++;
  const auto due = fireTime(calendar_, *entry.request.trigger);
  if (!due) return Armed::invalid;
  const Seconds remaining = std::chrono::duration_cast<Seconds>(*due - scheduler_.now());
  if (remaining.count() <= 0) return Armed::due;
  entry.timer = scheduler_.schedule(
      timerDelay(remaining),
      lifetime_.guard([this, identifier = entry.request.identifier, sequence = entry.sequence] {
        fire(identifier, sequence);
      }));
  return Armed::waiting;
}

void PendingRequests::add(const NotificationRequest& request) {
  if (!request.trigger) return;
  std::optional<NotificationRequest> dueNow;
  {
    std::lock_guard lock(mutex_);
    auto [it, inserted] = entries_.try_emplace(request.identifier);
    it->second.request = request;
    const Armed armed = arm(it->second);
    if (armed != Armed::waiting) {
      if (armed == Armed::invalid) debugLog("pending notifications: trigger names no moment");
      if (armed == Armed::due) dueNow = request;
      entries_.erase(it);
    }
    persist();
  }
  if (dueNow) deliver_(*dueNow);
}

bool PendingRequests::remove(std::string_view identifier) {
  std::lock_guard lock(mutex_);
  const auto it = entries_.find(identifier);
  if (it == entries_.end()) return false;
  entries_.erase(it);
  persist();
  return true;
}

void PendingRequests::rearm() {
  std::vector<NotificationRequest> due;
  {
    std::lock_guard lock(mutex_);
    bool changed = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
      const Armed armed = arm(it->second);
      if (armed == Armed::waiting) {
        ++it;
        continue;
      }
      if (armed == Armed::due) due.push_back(it->second.request);
      if (armed == Armed::invalid) debugLog("pending notifications: trigger names no moment");
      it = entries_.erase(it);
      changed = true;
    }
    if (changed) persist();
  }
  for (const auto& request : due) deliver_(request);
}

void PendingRequests::fire(const std::string& identifier, std::uint64_t sequence) {
  std::optional<NotificationRequest> due;
  {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(identifier);
    // A request replaced or re-armed since this timer was set has its own.
    if (it == entries_.end() || it->second.sequence != sequence) return;
    const Armed armed = arm(it->second);
    if (armed == Armed::waiting) return;  // early, or the wall clock went back
    if (armed == Armed::due) due = it->second.request;
    entries_.erase(it);
    persist();
  }
  if (due) deliver_(*due);
}

void PendingRequests::persist() {
  std::vector<NotificationRequest> requests;
  requests.reserve(entries_.size());
  for (const auto& [identifier, entry] : entries_) requests.push_back(entry.request);
  if (requests.empty()) {
    store_.removeObjectForKey(storageKey_);
  } else {
    store_.setData(encodePendingRequests(requests), storageKey_);
  }
}

std::vector<NotificationRequest> PendingRequests::requests() const {
  std::lock_guard lock(mutex_);
  std::vector<NotificationRequest> out;
  for (const auto& [identifier, entry] : entries_) out.push_back(entry.request);
  return out;
}

}  // namespace noeda
