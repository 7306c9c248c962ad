#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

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

  // Runs `task` on the event thread, soon, in the order posted: requests of
  // objects whose listeners run there are made there too. From any thread;
  // tasks still queued when the thread stops are dropped.
  void post(std::function<void()> task);

 private:
  void run();
  void runPosted();

  wl_display* display_;
  int wakeFd_ = -1;
  std::atomic<bool> stopping_{false};
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  std::thread thread_;
};

}  // namespace noeda
