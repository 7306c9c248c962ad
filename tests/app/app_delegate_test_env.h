#pragma once

#include <QCoreApplication>
#include <chrono>
#include <string>
#include <thread>

namespace noeda::test {

// Why the test program has no display or bus; empty when it has both.
const std::string& whyNoDesktop();

// Runs the event loop until `predicate` holds or `timeout` passes; whether
// it held.
template <typename Predicate>
bool pumpUntil(Predicate predicate, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!predicate()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline void pumpFor(std::chrono::milliseconds duration) {
  pumpUntil([] { return false; }, duration);
}

}  // namespace noeda::test
