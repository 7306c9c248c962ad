#include "platform/x11/x11_connection.h"

#include <cstdlib>

#include "runtime/log.h"

namespace noeda {

X11Connection::X11Connection(const std::string& displayName) {
  connection_ = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screen_);
  if (xcb_connection_has_error(connection_) != 0) {
    debugLog("x11: cannot connect to display " +
             (displayName.empty() ? std::string("$DISPLAY") : displayName));
    return;
  }
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  auto screens = xcb_setup_roots_iterator(setup);
  for (int i = 0; i < screen_ && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) {
    debugLog("x11: the display has no screen " + std::to_string(screen_));
    return;
  }
  root_ = screens.data->root;
  xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(connection_, &ewmh_);
  // The replies call frees the cookies, also on failure.
  ewmhReady_ = xcb_ewmh_init_atoms_replies(&ewmh_, cookies, nullptr) != 0;
  if (!ewmhReady_) debugLog("x11: cannot intern the EWMH atoms");
}

X11Connection::~X11Connection() {
  if (ewmhReady_) xcb_ewmh_connection_wipe(&ewmh_);
  // xcb_disconnect also frees a connection that failed.
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

bool X11Connection::ok() const {
  return ewmhReady_ && root_ != XCB_WINDOW_NONE && xcb_connection_has_error(connection_) == 0;
}

}  // namespace noeda
