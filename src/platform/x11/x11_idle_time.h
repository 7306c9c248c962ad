#pragma once

#include <xcb/sync.h>

#include <optional>

#include "platform/x11/x11_connection.h"
#include "tracking/workspace.h"

namespace noeda {

// Seconds since the last input, from the server's idle counters: the SYNC
// extension's per-device counters of the master keyboard and master pointer
// tell keys from the mouse; without them the global idle counter, and
// without SYNC the screen-saver extension, answer for every kind.
class X11IdleTime {
 public:
  enum class Source { deviceCounters, globalCounter, screenSaver, none };

  // Finds the counters once; they live as long as the server.
  explicit X11IdleTime(X11Connection& connection);

  // Non-negative; 0 when the server cannot tell.
  double secondsSinceLastEvent(InputEvent event);
  Source source() const { return source_; }

 private:
  std::optional<double> counterSeconds(xcb_sync_counter_t counter);
  std::optional<double> screenSaverSeconds();

  X11Connection& connection_;
  Source source_ = Source::none;
  xcb_sync_counter_t keyboardCounter_ = XCB_NONE;
  xcb_sync_counter_t pointerCounter_ = XCB_NONE;
  xcb_sync_counter_t globalCounter_ = XCB_NONE;
  bool hasScreenSaver_ = false;
};

}  // namespace noeda
