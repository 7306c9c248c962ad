#pragma once

#include <atomic>
#include <thread>

struct wl_display;

namespace noeda {

// Dispatches a Wayland connection's events on a thread of its own, which
// sleeps in poll() on the display and an eventfd until the compositor or
// its owner has something for it: no timeouts while idle. The listeners of
// the connection's objects run on that thread.
class WaylandEventThread {
 public:
  explicit WaylandEventThread(wl_display* display);
  // Stops and joins the thread.
  ~WaylandEventThread();
  WaylandEventThread(const WaylandEventThread&) = delete;
  WaylandEventThread& operator=(const WaylandEventThread&) = delete;

 private:
  void run();

  wl_display* display_;
  int wakeFd_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace noeda
