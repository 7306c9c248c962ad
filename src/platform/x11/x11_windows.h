#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <vector>

#include "platform/desktop/application_identities.h"
#include "platform/x11/x11_connection.h"

namespace noeda {

// The window the window manager reports as active (_NET_ACTIVE_WINDOW); none
// when there is none or the window manager does not publish it.
std::optional<xcb_window_t> activeWindow(X11Connection& connection);

// The managed windows (_NET_CLIENT_LIST) that stand for an application in a
// task bar: type normal or unset, and not skip-taskbar.
std::vector<xcb_window_t> regularClientWindows(X11Connection& connection);

// WM_CLASS and the owning process of each window, in order; none for a
// window that has neither (it is gone, or it never set them). The requests
// go out together so a long list costs one round trip.
std::vector<std::optional<WindowOwner>> windowOwners(X11Connection& connection,
                                                     const std::vector<xcb_window_t>& windows);

}  // namespace noeda
