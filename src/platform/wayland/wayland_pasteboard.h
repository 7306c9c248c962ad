#pragma once

#include <memory>
#include <string>

#include "store/pasteboard.h"

namespace noeda {

class WaylandConnection;
class WaylandDataControl;
class WaylandDataControlWriter;
class WaylandEventThread;

// The clipboard on compositors that offer zwlr_data_control_manager_v1
// (wlroots compositors, KWin), where a client without a focused window and
// a fresh input serial cannot set it the ordinary way. It connects at the
// first setString, with a connection and event thread of its own, so a
// session that never copies pays nothing; the text stays on offer until
// another client takes the clipboard or this is destroyed. Main thread.
class WaylandPasteboard final : public Pasteboard {
 public:
  // An empty name means $WAYLAND_DISPLAY.
  explicit WaylandPasteboard(std::string displayName = {});
  ~WaylandPasteboard() override;
  WaylandPasteboard(const WaylandPasteboard&) = delete;
  WaylandPasteboard& operator=(const WaylandPasteboard&) = delete;

  void setString(const std::string& text) override;

  // Whether the display offers data control, asked without staying
  // connected.
  static bool offeredBy(const std::string& displayName = {});

 private:
  bool connect();

  std::string displayName_;
  bool triedToConnect_ = false;
  // Destroyed in reverse: dispatching stops before the objects go.
  std::unique_ptr<WaylandConnection> connection_;
  std::unique_ptr<WaylandDataControlWriter> writer_;
  std::unique_ptr<WaylandDataControl> control_;
  std::unique_ptr<WaylandEventThread> thread_;
};

}  // namespace noeda
