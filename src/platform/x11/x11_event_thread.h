#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "platform/x11/x11_connection.h"

namespace noeda {

// Watches the root window for changes of _NET_ACTIVE_WINDOW on a thread of
// its own, which sleeps in poll() on the connection and an eventfd until
// the server or its owner has something for it: no timeouts while idle.
// `onActiveWindowChanged` runs on that thread, once per batch of changes,
// and may make requests on the connection.
//
// The connection must be this thread's alone. Were it shared, another
// thread's round trip would make the socket readable for the time that
// thread takes to read its reply (poll() here would spin), and could pull
// events into xcb's queue without waking poll() at all.
class X11EventThread {
 public:
  X11EventThread(X11Connection& connection, std::function<void()> onActiveWindowChanged);
  // Stops and joins the thread.
  ~X11EventThread();
  X11EventThread(const X11EventThread&) = delete;
  X11EventThread& operator=(const X11EventThread&) = delete;

 private:
  void run();
  // Handles every event xcb holds; true if the active window changed.
  bool drainEvents();
  void stop();

  X11Connection& connection_;
  std::function<void()> onActiveWindowChanged_;
  int wakeFd_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace noeda
