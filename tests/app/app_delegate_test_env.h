#pragma once

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "alerts/update_site.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "support/scoped_environment.h"

namespace noeda::test {

// Why the test program has no display or bus; empty when it has both.
const std::string& whyNoDesktop();

// Points the delegate's data, home and runtime folders into `folder`, with
// the update site on a closed loopback port, so nothing leaves the machine.
inline void useFreshFolders(ScopedEnvironment& environment, const std::filesystem::path& folder) {
  environment.set("XDG_DATA_HOME", (folder / "data").c_str());
  environment.set("HOME", (folder / "home").c_str());
  environment.set("XDG_RUNTIME_DIR", folder.c_str());
  SqliteDefaultsStore seed;
  seed.setString("https://127.0.0.1:9", updateSiteKey);
}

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
