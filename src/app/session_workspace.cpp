#include "app/session_workspace.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <string>
#include <utility>

#include "platform/gnome/gnome_workspace.h"
#include "platform/wayland/wayland_workspace.h"
#include "platform/x11/x11_workspace.h"
#include "runtime/environment.h"
#include "runtime/log.h"

namespace noeda {
namespace {

bool isSet(const char* name) {
  const auto value = environmentVariable(name);
  return value && !value->empty();
}

bool gnomeShellRuns() {
  if (desktopNamesGnome(environmentVariable("XDG_CURRENT_DESKTOP").value_or(""))) return true;
  const QDBusConnection bus = QDBusConnection::sessionBus();
  return bus.isConnected() && bus.interface() != nullptr &&
         bus.interface()->isServiceRegistered(QStringLiteral("org.gnome.Shell")).value();
}

}  // namespace

SessionWorkspace openSessionWorkspace(Scheduler& scheduler, ApplicationIdentities& identities,
                                      std::function<void()> shellExtensionMissing) {
  SessionFacts facts;
  facts.x11Display = isSet("DISPLAY");
  // The Wayland workspace is its own probe: kept when chosen.
  std::unique_ptr<WaylandWorkspace> wayland;
  if (isSet("WAYLAND_DISPLAY")) {
    wayland = std::make_unique<WaylandWorkspace>(scheduler, identities);
    facts.waylandDisplay = wayland->connected();
    facts.waylandWindowList = wayland->hasWindowList();
    facts.gnomeShell = facts.waylandDisplay && !facts.waylandWindowList && gnomeShellRuns();
  }

  SessionWorkspace chosen;
  chosen.backend = chooseWorkspaceBackend(facts);
  debugLog("workspace: " + std::string(workspaceBackendName(chosen.backend)));
  switch (chosen.backend) {
    case WorkspaceBackend::wayland:
      chosen.workspace = std::move(wayland);
      break;
    case WorkspaceBackend::gnome: {
      wayland.reset();
      auto gnome = std::make_unique<GnomeWorkspace>(QDBusConnection::sessionBus(), identities);
      gnome->onExtensionMissing(std::move(shellExtensionMissing));
      chosen.workspace = std::move(gnome);
      break;
    }
    case WorkspaceBackend::x11:
      wayland.reset();
      chosen.workspace = std::make_unique<X11Workspace>(scheduler, identities);
      break;
  }
  return chosen;
}

}  // namespace noeda
