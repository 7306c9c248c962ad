#pragma once

#include <map>

#include "platform/wayland/wayland_window_list.h"

struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

namespace noeda {

class WaylandConnection;

// The compositor's list of toplevel windows from wlroots' foreign-toplevel
// protocol. A window's changes count once the compositor says they are
// complete ("done"); a closed window leaves the list. The protocol does not
// tell panels or processes apart: every window is listed, none has a
// process.
class WaylandToplevels final : public WaylandWindowList {
 public:
  // Binds the manager if the compositor offers it; its windows arrive with
  // the connection's next round trip.
  WaylandToplevels(WaylandConnection& connection, FrontChanged onFrontChanged);
  // Call with dispatching stopped.
  ~WaylandToplevels() override;

 private:
  static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                         zwlr_foreign_toplevel_handle_v1* handle);
  static void onFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager);
  void closed(zwlr_foreign_toplevel_handle_v1* handle);

  // The dispatching thread's alone: the manager, and each window's state
  // as it arrives, until its next "done".
  zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
  std::map<zwlr_foreign_toplevel_handle_v1*, Window> pending_;
};

}  // namespace noeda
