#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <string>

namespace noeda {

// One connection to the X server with the EWMH atoms interned. A failed
// connection is kept (ok() is false) so every query answers "nothing".
class X11Connection {
 public:
  // An empty name means $DISPLAY.
  explicit X11Connection(const std::string& displayName);
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  // False when there is no display or the connection broke since.
  bool ok() const;
  xcb_connection_t* raw() const { return connection_; }
  // Valid only while ok().
  xcb_ewmh_connection_t* ewmh() { return &ewmh_; }
  xcb_window_t root() const { return root_; }
  int screen() const { return screen_; }

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_ewmh_connection_t ewmh_{};
  bool ewmhReady_ = false;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  int screen_ = 0;
};

}  // namespace noeda
