// What every workspace adapter's tests ask of a desktop: the main queue
// pumped until a condition holds, and the applications by their IDs.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/manual_scheduler.h"
#include "tracking/workspace.h"

namespace noeda::test {

// Pumps the main queue until the condition holds or the deadline passes.
template <typename Predicate>
bool pumpUntil(ManualScheduler& scheduler, Predicate predicate,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    scheduler.runUntilIdle();
    if (predicate()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

inline bool lists(const std::vector<RunningApplication>& applications, const std::string& id) {
  return std::any_of(applications.begin(), applications.end(),
                     [&](const RunningApplication& app) { return app.bundleIdentifier == id; });
}

inline std::optional<std::string> idOf(const std::optional<RunningApplication>& application) {
  return application ? application->bundleIdentifier : std::nullopt;
}

}  // namespace noeda::test
