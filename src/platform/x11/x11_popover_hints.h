#pragma once

#include <cstdint>
#include <initializer_list>

struct xcb_connection_t;

namespace noeda {

// What the popover window asks of an EWMH window manager, on the
// connection of the toolkit that made the window.
class X11PopoverHints {
 public:
  // Interns the atoms once; the connection outlives this object.
  explicit X11PopoverHints(xcb_connection_t* connection);

  // Keeps the window out of the taskbar and the pager: call before mapping
  // it, so it never shows there, and again right after the map request. The
  // manager drops the states when it withdraws a window, and may do so
  // only after a quick hide and show has written them again; the second
  // call asks the manager itself, which it handles after the map.
  void skipTaskbarAndPagerBeforeMapping(std::uint32_t window) const;
  void skipTaskbarAndPagerAfterMapping(std::uint32_t window) const;

  // Brings the window to the front. The request says it comes from a pager:
  // it carries no user timestamp, and a manager's focus-stealing guard would
  // refuse it as coming from an application.
  void activate(std::uint32_t window) const;

 private:
  void sendToManager(std::uint32_t window, std::uint32_t type,
                     std::initializer_list<std::uint32_t> data) const;

  xcb_connection_t* connection_;
  std::uint32_t root_;
  std::uint32_t wmState_;
  std::uint32_t skipTaskbar_;
  std::uint32_t skipPager_;
  std::uint32_t activeWindow_;
};

}  // namespace noeda
