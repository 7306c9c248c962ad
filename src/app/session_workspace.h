#pragma once

#include <functional>
#include <memory>

#include "app/workspace_choice.h"
#include "tracking/workspace.h"

namespace noeda {

class ApplicationIdentities;
class Scheduler;

struct SessionWorkspace {
  std::unique_ptr<Workspace> workspace;
  WorkspaceBackend backend = WorkspaceBackend::x11;
};

// The workspace of the session this program runs in, tried in the order
// chooseWorkspaceBackend() gives, and named in the debug log. On GNOME
// Shell without Noeda's extension, `shellExtensionMissing` is called each
// time a shell answers without it. `scheduler` and `identities` must
// outlive the workspace; main thread.
SessionWorkspace openSessionWorkspace(Scheduler& scheduler, ApplicationIdentities& identities,
                                      std::function<void()> shellExtensionMissing);

}  // namespace noeda
