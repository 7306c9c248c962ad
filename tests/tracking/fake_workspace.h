#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/scheduler.h"
#include "tracking/workspace.h"

namespace noeda::test {

inline RunningApplication app(std::optional<std::string> id, std::optional<std::string> name = {},
                              bool regular = true) {
  return RunningApplication{std::move(id), std::move(name), regular};
}

// A desktop the test scripts: it sets what is in front and running, and how
// long ago input stopped, either as fixed seconds or from a moment on the
// scheduler's clock.
class FakeWorkspace final : public Workspace {
 public:
  explicit FakeWorkspace(const Scheduler& scheduler) : scheduler_(scheduler) {}

  std::optional<RunningApplication> frontmostApplication() override { return front; }
  std::vector<RunningApplication> runningApplications() override {
    ++runningFetches;
    return running;
  }
  double secondsSinceLastEvent(InputEvent event) override {
    const Idle& idle = idle_[static_cast<std::size_t>(event)];
    if (idle.since) return Seconds(scheduler_.now() - *idle.since).count();
    return idle.seconds;
  }
  Subscription observeActivation(ActivationObserver observer) override {
    auto entry = std::make_shared<ActivationObserver>(std::move(observer));
    observers_.push_back(entry);
    return Subscription([this, entry] { std::erase(observers_, entry); });
  }

  // Brings the application to the front and tells the observers, as the
  // desktop does.
  void activate(std::optional<RunningApplication> application) {
    if (application) front = application;
    const auto observers = observers_;
    for (const auto& observer : observers) (*observer)(application);
  }

  // Every kind of input, or one kind, last seen that many seconds ago.
  void setIdleSeconds(double seconds) {
    for (Idle& idle : idle_) idle = {seconds, std::nullopt};
  }
  void setIdleSeconds(InputEvent event, double seconds) {
    idle_[static_cast<std::size_t>(event)] = {seconds, std::nullopt};
  }
  // No input of any kind after this moment.
  void stopInputAt(TimePoint moment) {
    for (Idle& idle : idle_) idle = {0.0, moment};
  }

  std::size_t observerCount() const { return observers_.size(); }

  std::optional<RunningApplication> front;
  std::vector<RunningApplication> running;
  int runningFetches = 0;

 private:
  struct Idle {
    double seconds = 0.0;
    std::optional<TimePoint> since;
  };

  const Scheduler& scheduler_;
  std::array<Idle, 5> idle_{};
  std::vector<std::shared_ptr<ActivationObserver>> observers_;
};

}  // namespace noeda::test
