#include "app/workspace_choice.h"

namespace noeda {

WorkspaceBackend chooseWorkspaceBackend(const SessionFacts& facts) {
  if (facts.waylandDisplay && facts.waylandWindowList) return WorkspaceBackend::wayland;
  if (facts.waylandDisplay && facts.gnomeShell) return WorkspaceBackend::gnome;
  if (facts.x11Display) return WorkspaceBackend::x11;
  // A compositor without a window list still tells idle time.
  if (facts.waylandDisplay) return WorkspaceBackend::wayland;
  return WorkspaceBackend::x11;
}

std::string_view workspaceBackendName(WorkspaceBackend backend) {
  switch (backend) {
    case WorkspaceBackend::wayland:
      return "Wayland compositor";
    case WorkspaceBackend::gnome:
      return "GNOME Shell extension";
    case WorkspaceBackend::x11:
      return "X11";
  }
  return "X11";
}

bool desktopNamesGnome(std::string_view currentDesktops) {
  while (!currentDesktops.empty()) {
    const auto colon = currentDesktops.find(':');
    if (currentDesktops.substr(0, colon) == "GNOME") return true;
    if (colon == std::string_view::npos) break;
    currentDesktops.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace noeda
