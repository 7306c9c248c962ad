#pragma once

#include <string_view>

namespace noeda {

// Where the program learns the front application, the open ones and idle
// time in this session.
enum class WorkspaceBackend {
  wayland,  // the compositor's own window list (wlroots, KWin)
  gnome,    // GNOME Shell on Wayland, through Noeda's shell extension
  x11,
};

// What the session offers, as found at start.
struct SessionFacts {
  // $WAYLAND_DISPLAY names a compositor that answered.
  bool waylandDisplay = false;
  // That compositor lists its windows to this program.
  bool waylandWindowList = false;
  // GNOME Shell runs the session: it owns its bus name, or the session's
  // desktop names GNOME (the shell may still be starting).
  bool gnomeShell = false;
  bool x11Display = false;
};

// The compositor's list first: XWayland's windows are in it too, so the
// X11 display a Wayland session also offers would see only some windows,
// and using both would count those twice. GNOME Shell shows no client the
// windows; its extension does. X11 last, and also when nothing works, where
// it answers nothing.
WorkspaceBackend chooseWorkspaceBackend(const SessionFacts& facts);

// For the debug log.
std::string_view workspaceBackendName(WorkspaceBackend backend);

// Whether $XDG_CURRENT_DESKTOP, a colon-separated list, names GNOME.
bool desktopNamesGnome(std::string_view currentDesktops);

}  // namespace noeda
