#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "alerts/notification_center.h"

namespace noeda::test {

// Keeps every call it receives, in order, for the tests to read.
class RecordingNotificationCenter final : public NotificationCenter {
 public:
  struct Call {
    enum class Kind { add, removePending } kind;
    NotificationRequest request;           // add
    std::vector<std::string> identifiers;  // removePending
  };

  void requestAuthorization(std::function<void(bool granted)> completion) override {
    std::lock_guard lock(mutex_);
    authorizationRequests_.push_back(std::move(completion));
  }
  void add(const NotificationRequest& request) override {
    std::lock_guard lock(mutex_);
    calls_.push_back({Call::Kind::add, request, {}});
  }
  void removePending(const std::vector<std::string>& identifiers) override {
    std::lock_guard lock(mutex_);
    calls_.push_back({Call::Kind::removePending, {}, identifiers});
  }

  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<NotificationRequest> added() const {
    std::lock_guard lock(mutex_);
    std::vector<NotificationRequest> out;
    for (const auto& call : calls_) {
      if (call.kind == Call::Kind::add) out.push_back(call.request);
    }
    return out;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }
  // Answers the oldest authorization request, as the desktop would.
  void answerAuthorization(bool granted) {
    std::function<void(bool)> completion;
    {
      std::lock_guard lock(mutex_);
      completion = std::move(authorizationRequests_.front());
      authorizationRequests_.erase(authorizationRequests_.begin());
    }
    completion(granted);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  std::vector<std::function<void(bool)>> authorizationRequests_;
};

}  // namespace noeda::test
