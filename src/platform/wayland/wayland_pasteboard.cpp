#include "platform/wayland/wayland_pasteboard.h"

#include <wayland-client.h>

#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_data_control.h"
#include "platform/wayland/wayland_data_control_writer.h"
#include "platform/wayland/wayland_event_thread.h"
#include "runtime/log.h"
#include "wayland/wlr-data-control-unstable-v1-client-protocol.h"

namespace noeda {

WaylandPasteboard::WaylandPasteboard(std::string displayName)
    : displayName_(std::move(displayName)) {}

WaylandPasteboard::~WaylandPasteboard() {
  thread_.reset();
  // A last roundtrip is not needed: destroying the source with the
  // connection ends the offer on the compositor's side.
  control_.reset();
  writer_.reset();
  connection_.reset();
}

bool WaylandPasteboard::offeredBy(const std::string& displayName) {
  WaylandConnection connection(displayName);
  return connection.ok() && connection.find(zwlr_data_control_manager_v1_interface.name) != nullptr;
}

bool WaylandPasteboard::connect() {
  if (triedToConnect_) return thread_ != nullptr;
  triedToConnect_ = true;
  auto connection = std::make_unique<WaylandConnection>(displayName_);
  if (!connection->ok()) return false;
  auto writer = std::make_unique<WaylandDataControlWriter>();
  auto control = std::make_unique<WaylandDataControl>(*connection, *writer);
  // The device's first selection event arrives here, before dispatching
  // moves to the event thread.
  if (!control->ok() || !connection->roundtrip()) return false;
  connection_ = std::move(connection);
  writer_ = std::move(writer);
  control_ = std::move(control);
  thread_ = std::make_unique<WaylandEventThread>(connection_->raw());
  debugLog("clipboard: through zwlr_data_control_manager_v1");
  return true;
}

void WaylandPasteboard::setString(const std::string& text) {
  if (!connect()) {
    debugLog("clipboard: no Wayland data control; the text is dropped");
    return;
  }
  thread_->post([control = control_.get(), shared = std::make_shared<const std::string>(text)] {
    control->setText(shared);
  });
}

}  // namespace noeda
