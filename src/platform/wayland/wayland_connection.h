#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct wl_display;
struct wl_interface;
struct wl_registry;

namespace noeda {

// A connection to a Wayland compositor and the globals it offered at the
// start. Requests and dispatching happen on one thread at a time: the
// owner's until the event thread starts, that thread's afterwards.
class WaylandConnection {
 public:
  struct Global {
    uint32_t name = 0;
    std::string interface;
    uint32_t version = 0;
  };

  // An empty name means $WAYLAND_DISPLAY; with that unset too there is no
  // connection, so an X11 session is never taken for a Wayland one.
  explicit WaylandConnection(const std::string& displayName = {});
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  bool ok() const { return display_ != nullptr; }
  wl_display* raw() const { return display_; }
  const std::vector<Global>& globals() const { return globals_; }
  const Global* find(std::string_view interface) const;
  // Binds the global at the lower of the offered and the wanted version.
  void* bind(const Global& global, const wl_interface* interface, uint32_t version);
  // Sends what is queued and handles every answer; false once the
  // connection broke.
  bool roundtrip();

 private:
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  std::vector<Global> globals_;
};

}  // namespace noeda
