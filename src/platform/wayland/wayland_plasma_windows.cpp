#include "platform/wayland/wayland_plasma_windows.h"

#include <wayland-client.h>

#include <algorithm>
#include <string>

#include "platform/wayland/wayland_connection.h"
#include "runtime/log.h"
#include "wayland/plasma-window-management-client-protocol.h"

namespace noeda {

namespace {

// KWin 5.27 speaks 16. From 13 on windows are announced by their UUID
// alone; 4 brings initial_state and the window's destructor.
constexpr uint32_t kManagerVersion = 16;
constexpr uint32_t kUuidVersion = ORG_KDE_PLASMA_WINDOW_MANAGEMENT_WINDOW_WITH_UUID_SINCE_VERSION;
constexpr uint32_t kInitialStateVersion = ORG_KDE_PLASMA_WINDOW_INITIAL_STATE_SINCE_VERSION;

WaylandPlasmaWindows* ownerOf(void* data) { return static_cast<WaylandPlasmaWindows*>(data); }

}  // namespace

WaylandPlasmaWindows::WaylandPlasmaWindows(WaylandConnection& connection,
                                           FrontChanged onFrontChanged)
    : WaylandWindowList(std::move(onFrontChanged)) {
  const auto* global = connection.find(org_kde_plasma_window_management_interface.name);
  if (global == nullptr) {
    // KWin hides it from clients it does not trust.
    debugLog(
        "wayland: the compositor offers no org_kde_plasma_window_management (on KWin the "
        "program's desktop entry must ask for it)");
    return;
  }
  version_ = std::min(global->version, kManagerVersion);
  manager_ = static_cast<org_kde_plasma_window_management*>(
      connection.bind(*global, &org_kde_plasma_window_management_interface, kManagerVersion));
  static const org_kde_plasma_window_management_listener listener = {
      .show_desktop_changed = [](void*, org_kde_plasma_window_management*, uint32_t) {},
      .window =
          [](void* data, org_kde_plasma_window_management* manager, uint32_t id) {
            // From version 13 on windows come as window_with_uuid instead.
            auto* self = ownerOf(data);
            if (self->version_ >= kUuidVersion) return;
            self->track(org_kde_plasma_window_management_get_window(manager, id));
          },
      .stacking_order_changed = [](void*, org_kde_plasma_window_management*, wl_array*) {},
      .stacking_order_uuid_changed = [](void*, org_kde_plasma_window_management*, const char*) {},
      .window_with_uuid =
          [](void* data, org_kde_plasma_window_management* manager, uint32_t, const char* uuid) {
            ownerOf(data)->track(
                org_kde_plasma_window_management_get_window_by_uuid(manager, uuid));
          },
  };
  org_kde_plasma_window_management_add_listener(manager_, &listener, this);
  setAvailable(true);
  debugLog("wayland: org_kde_plasma_window_management version " + std::to_string(version_));
}

WaylandPlasmaWindows::~WaylandPlasmaWindows() {
  for (const auto& [window, entry] : entries_) release(window);
  // The manager has no destructor request: this only forgets it.
  if (manager_ != nullptr) org_kde_plasma_window_management_destroy(manager_);
}

void WaylandPlasmaWindows::track(org_kde_plasma_window* window) {
  entries_[window].complete = version_ < kInitialStateVersion;
  static const org_kde_plasma_window_listener listener = {
      .title_changed =
          [](void* data, org_kde_plasma_window* window, const char* title) {
            auto* self = ownerOf(data);
            self->entries_[window].window.title = title;
            self->changed(window);
          },
      .app_id_changed =
          [](void* data, org_kde_plasma_window* window, const char* appID) {
            auto* self = ownerOf(data);
            self->entries_[window].window.appID = appID;
            self->changed(window);
          },
      .state_changed =
          [](void* data, org_kde_plasma_window* window, uint32_t flags) {
            auto* self = ownerOf(data);
            auto& state = self->entries_[window].window;
            state.activated = (flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE) != 0;
            state.listed = (flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_SKIPTASKBAR) == 0;
            self->changed(window);
          },
      .virtual_desktop_changed = [](void*, org_kde_plasma_window*, int32_t) {},
      .themed_icon_name_changed = [](void*, org_kde_plasma_window*, const char*) {},
      .unmapped = [](void* data,
                     org_kde_plasma_window* window) { ownerOf(data)->unmapped(window); },
      .initial_state =
          [](void* data, org_kde_plasma_window* window) {
            auto* self = ownerOf(data);
            self->entries_[window].complete = true;
            self->changed(window);
          },
      .parent_window = [](void*, org_kde_plasma_window*, org_kde_plasma_window*) {},
      .geometry = [](void*, org_kde_plasma_window*, int32_t, int32_t, uint32_t, uint32_t) {},
      .icon_changed = [](void*, org_kde_plasma_window*) {},
      .pid_changed =
          [](void* data, org_kde_plasma_window* window, uint32_t pid) {
            auto* self = ownerOf(data);
            auto& state = self->entries_[window].window;
            state.processID = pid == 0 ? std::nullopt : std::optional<int>(static_cast<int>(pid));
            self->changed(window);
          },
      .virtual_desktop_entered = [](void*, org_kde_plasma_window*, const char*) {},
      .virtual_desktop_left = [](void*, org_kde_plasma_window*, const char*) {},
      .application_menu = [](void*, org_kde_plasma_window*, const char*, const char*) {},
      .activity_entered = [](void*, org_kde_plasma_window*, const char*) {},
      .activity_left = [](void*, org_kde_plasma_window*, const char*) {},
      .resource_name_changed = [](void*, org_kde_plasma_window*, const char*) {},
  };
  org_kde_plasma_window_add_listener(window, &listener, this);
}

void WaylandPlasmaWindows::changed(org_kde_plasma_window* window) {
  const Entry& entry = entries_[window];
  if (entry.complete) update(window, entry.window);
}

void WaylandPlasmaWindows::unmapped(org_kde_plasma_window* window) {
  entries_.erase(window);
  remove(window);
  release(window);
}

void WaylandPlasmaWindows::release(org_kde_plasma_window* window) const {
  // Before version 4 the window has no destructor request.
  if (version_ >= kInitialStateVersion) {
    org_kde_plasma_window_destroy(window);
  } else {
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(window));
  }
}

}  // namespace noeda
