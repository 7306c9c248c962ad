// A window of the small test client on a compositor, for the fixtures of
// the Wayland desktops.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "support/child_process.h"

namespace noeda::test {

// Starts the test client (NOEDA_WAYLAND_TEST_CLIENT, defined by the test
// binary) with that app_id and title; null unless its window is mapped.
inline std::unique_ptr<ChildProcess> startTestWindow(const std::string& appID,
                                                     const std::string& title,
                                                     const Environment& environment) {
  auto client = std::make_unique<ChildProcess>(
      std::vector<std::string>{NOEDA_WAYLAND_TEST_CLIENT, "--app-id", appID, "--title", title},
      environment);
  const auto line = client->firstLine(std::chrono::seconds(10));
  if (!line || *line != "ready") return nullptr;
  return client;
}

}  // namespace noeda::test
