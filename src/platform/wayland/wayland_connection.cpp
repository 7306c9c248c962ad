#include "platform/wayland/wayland_connection.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>

#include "runtime/log.h"

namespace noeda {

namespace {

const wl_registry_listener registryListener = {
    [](void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
      auto* globals = static_cast<std::vector<WaylandConnection::Global>*>(data);
      globals->push_back({name, interface, version});
    },
    [](void* data, wl_registry*, uint32_t name) {
      auto* globals = static_cast<std::vector<WaylandConnection::Global>*>(data);
      std::erase_if(*globals, [name](const auto& global) { return global.name == name; });
    },
};

}  // namespace

WaylandConnection::WaylandConnection(const std::string& displayName) {
  const char* fromEnvironment = std::getenv("WAYLAND_DISPLAY");
  if (displayName.empty() && (fromEnvironment == nullptr || *fromEnvironment == '\0')) {
    debugLog("wayland: WAYLAND_DISPLAY is not set");
    return;
  }
  display_ = wl_display_connect(displayName.empty() ? nullptr : displayName.c_str());
  if (display_ == nullptr) {
    debugLog("wayland: cannot connect to the display " +
             (displayName.empty() ? std::string(fromEnvironment) : displayName));
    return;
  }
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registryListener, &globals_);
  if (!roundtrip()) {
    debugLog("wayland: the display broke while listing its globals");
    wl_registry_destroy(registry_);
    registry_ = nullptr;
    wl_display_disconnect(display_);
    display_ = nullptr;
  }
}

WaylandConnection::~WaylandConnection() {
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) wl_display_disconnect(display_);
}

const WaylandConnection::Global* WaylandConnection::find(std::string_view interface) const {
  const auto found = std::find_if(globals_.begin(), globals_.end(), [&](const Global& global) {
    return global.interface == interface;
  });
  return found == globals_.end() ? nullptr : &*found;
}

void* WaylandConnection::bind(const Global& global, const wl_interface* interface,
                              uint32_t version) {
  return wl_registry_bind(registry_, global.name, interface, std::min(global.version, version));
}

bool WaylandConnection::roundtrip() {
  return display_ != nullptr && wl_display_roundtrip(display_) >= 0;
}

}  // namespace noeda
