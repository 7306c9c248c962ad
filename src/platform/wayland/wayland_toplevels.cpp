#include "platform/wayland/wayland_toplevels.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/wayland/wayland_connection.h"
#include "runtime/log.h"
#include "wayland/wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace noeda {

namespace {

// Version 3 adds only the parent event, which nothing here needs; 1 has all
// that is read.
constexpr uint32_t kManagerVersion = 3;

WaylandToplevels* ownerOf(void* data) { return static_cast<WaylandToplevels*>(data); }

}  // namespace

WaylandToplevels::WaylandToplevels(WaylandConnection& connection, FrontChanged onFrontChanged)
    : WaylandWindowList(std::move(onFrontChanged)) {
  const auto* global = connection.find(zwlr_foreign_toplevel_manager_v1_interface.name);
  if (global == nullptr) {
    debugLog("wayland: the compositor offers no zwlr_foreign_toplevel_manager_v1");
    return;
  }
  manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
      connection.bind(*global, &zwlr_foreign_toplevel_manager_v1_interface, kManagerVersion));
  static const zwlr_foreign_toplevel_manager_v1_listener listener = {onToplevel, onFinished};
  zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &listener, this);
  setAvailable(true);
  debugLog("wayland: zwlr_foreign_toplevel_manager_v1 version " +
           std::to_string(std::min(global->version, kManagerVersion)));
}

WaylandToplevels::~WaylandToplevels() {
  for (const auto& [handle, window] : pending_) zwlr_foreign_toplevel_handle_v1_destroy(handle);
  if (manager_ != nullptr) {
    zwlr_foreign_toplevel_manager_v1_stop(manager_);
    zwlr_foreign_toplevel_manager_v1_destroy(manager_);
  }
}

void WaylandToplevels::onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                                  zwlr_foreign_toplevel_handle_v1* handle) {
  auto* self = ownerOf(data);
  self->pending_[handle];
  static const zwlr_foreign_toplevel_handle_v1_listener listener = {
      // title
      [](void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* title) {
        ownerOf(data)->pending_[handle].title = title;
      },
      // app_id
      [](void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* appID) {
        ownerOf(data)->pending_[handle].appID = appID;
      },
      // output_enter, output_leave
      [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
      [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
      // state: an array of 32-bit state values
      [](void* data, zwlr_foreign_toplevel_handle_v1* handle, wl_array* states) {
        bool activated = false;
        const auto* values = static_cast<const uint32_t*>(states->data);
        for (std::size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
          if (values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) activated = true;
        }
        ownerOf(data)->pending_[handle].activated = activated;
      },
      // done
      [](void* data, zwlr_foreign_toplevel_handle_v1* handle) {
        auto* self = ownerOf(data);
        self->update(handle, self->pending_[handle]);
      },
      // closed
      [](void* data, zwlr_foreign_toplevel_handle_v1* handle) { ownerOf(data)->closed(handle); },
      // parent
      [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {},
  };
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &listener, self);
}

void WaylandToplevels::onFinished(void* data, zwlr_foreign_toplevel_manager_v1*) {
  auto* self = ownerOf(data);
  debugLog("wayland: the compositor finished the toplevel list");
  zwlr_foreign_toplevel_manager_v1_destroy(self->manager_);
  self->manager_ = nullptr;
  self->setAvailable(false);
}

void WaylandToplevels::closed(zwlr_foreign_toplevel_handle_v1* handle) {
  pending_.erase(handle);
  remove(handle);
  zwlr_foreign_toplevel_handle_v1_destroy(handle);
}

}  // namespace noeda
