#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace noeda {

// What the popover window asks of an EWMH window manager, on the
// connection of the toolkit that made the window.
class X11PopoverHints {
 public:
  // Interns the atoms once; the connection outlives this object.
  explicit X11PopoverHints(xcb_connection_t* connection);

  // Keeps the window out of the taskbar and the pager. Call while it is
  // unmapped: the manager reads the states when it maps the window, and the
  // states already there stay.
  void skipTaskbarAndPager(std::uint32_t window) const;

  // Brings the window to the front. The request says it comes from a pager:
  // it carries no user timestamp, and a manager's focus-stealing guard would
  // refuse it as coming from an application.
  void activate(std::uint32_t window) const;

 private:
  xcb_connection_t* connection_;
  std::uint32_t root_;
  std::uint32_t wmState_;
  std::uint32_t skipTaskbar_;
  std::uint32_t skipPager_;
  std::uint32_t activeWindow_;
};

}  // namespace noeda
