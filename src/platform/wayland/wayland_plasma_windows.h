#pragma once

#include <cstdint>
#include <map>

#include "platform/wayland/wayland_window_list.h"

struct org_kde_plasma_window;
struct org_kde_plasma_window_management;

namespace noeda {

class WaylandConnection;

// KWin's list of windows from Plasma's window management, which KWin offers
// only to clients whose desktop entry asks for it. A window counts once its
// initial state is complete and is then kept up to date change by change;
// an unmapped window leaves the list. Windows that skip the task bar (the
// desktop, panels) are in the list but not listed; each window carries its
// client's process.
class WaylandPlasmaWindows final : public WaylandWindowList {
 public:
  // Binds the manager if the compositor offers it; the windows there are
  // arrive with the connection's next two round trips (the announcements,
  // then each window's state).
  WaylandPlasmaWindows(WaylandConnection& connection, FrontChanged onFrontChanged);
  // Call with dispatching stopped.
  ~WaylandPlasmaWindows() override;

 private:
  struct Entry {
    Window window;
    // Until its initial state is complete the window is not handed over.
    bool complete = false;
  };

  void track(org_kde_plasma_window* window);
  void changed(org_kde_plasma_window* window);
  void unmapped(org_kde_plasma_window* window);
  void release(org_kde_plasma_window* window) const;

  // The dispatching thread's alone.
  org_kde_plasma_window_management* manager_ = nullptr;
  uint32_t version_ = 0;
  std::map<org_kde_plasma_window*, Entry> entries_;
};

}  // namespace noeda
