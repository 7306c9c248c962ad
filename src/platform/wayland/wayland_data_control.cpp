#include "platform/wayland/wayland_data_control.h"

#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>

#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_data_control_writer.h"
#include "runtime/log.h"
#include "wayland/wlr-data-control-unstable-v1-client-protocol.h"

namespace noeda {

namespace {

WaylandDataControl& controlOf(void* data) { return *static_cast<WaylandDataControl*>(data); }

const zwlr_data_control_source_v1_listener sourceListener = {
    [](void* data, zwlr_data_control_source_v1* source, const char*, int32_t fd) {
      // Every offered type is the same UTF-8 text.
      controlOf(data).sourceSend(source, fd);
    },
    [](void* data, zwlr_data_control_source_v1* source) {
      controlOf(data).sourceCancelled(source);
    },
};

const zwlr_data_control_device_v1_listener deviceListener = {
    [](void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
      controlOf(data).deviceOffer(offer);
    },
    [](void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
      controlOf(data).deviceSelection(offer);
    },
    [](void* data, zwlr_data_control_device_v1*) { controlOf(data).deviceFinished(); },
    // Version 2's primary selection; bound at version 1, so never sent.
    [](void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {},
};

}  // namespace

WaylandDataControl::WaylandDataControl(WaylandConnection& connection,
                                       WaylandDataControlWriter& writer)
    : writer_(writer) {
  const auto* manager = connection.find(zwlr_data_control_manager_v1_interface.name);
  const auto* seat = connection.find(wl_seat_interface.name);
  if (manager == nullptr || seat == nullptr) {
    debugLog(manager == nullptr ? "clipboard: the compositor offers no data control"
                                : "clipboard: the compositor offers no seat");
    return;
  }
  seat_ = static_cast<wl_seat*>(connection.bind(*seat, &wl_seat_interface, 1));
  manager_ = static_cast<zwlr_data_control_manager_v1*>(
      connection.bind(*manager, &zwlr_data_control_manager_v1_interface, 1));
  device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
  zwlr_data_control_device_v1_add_listener(device_, &deviceListener, this);
}

WaylandDataControl::~WaylandDataControl() {
  dropSource();
  for (auto* offer : offers_) zwlr_data_control_offer_v1_destroy(offer);
  if (device_ != nullptr) zwlr_data_control_device_v1_destroy(device_);
  if (manager_ != nullptr) zwlr_data_control_manager_v1_destroy(manager_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
}

void WaylandDataControl::setText(std::shared_ptr<const std::string> text) {
  if (device_ == nullptr) {
    debugLog("clipboard: no data control device; the text is dropped");
    return;
  }
  auto* source = zwlr_data_control_manager_v1_create_data_source(manager_);
  zwlr_data_control_source_v1_add_listener(source, &sourceListener, this);
  for (const char* type : mimeTypes) zwlr_data_control_source_v1_offer(source, type);
  zwlr_data_control_device_v1_set_selection(device_, source);
  // The new selection cancels the old source on the compositor's side;
  // destroying it here as well means no reader is served the old text.
  dropSource();
  source_ = source;
  text_ = std::move(text);
}

void WaylandDataControl::sourceSend(zwlr_data_control_source_v1* source, int fd) {
  if (source != source_ || !text_) {
    ::close(fd);
    return;
  }
  writer_.write(fd, text_);
}

void WaylandDataControl::sourceCancelled(zwlr_data_control_source_v1* source) {
  if (source == source_) {
    debugLog("clipboard: another client took the clipboard");
    dropSource();
  }
}

void WaylandDataControl::deviceOffer(zwlr_data_control_offer_v1* offer) {
  offers_.push_back(offer);
}

void WaylandDataControl::deviceSelection(zwlr_data_control_offer_v1* offer) {
  std::erase_if(offers_, [offer](zwlr_data_control_offer_v1* held) {
    if (held == offer) return false;
    zwlr_data_control_offer_v1_destroy(held);
    return true;
  });
}

void WaylandDataControl::deviceFinished() {
  debugLog("clipboard: the compositor ended data control for the seat");
  dropSource();
  zwlr_data_control_device_v1_destroy(device_);
  device_ = nullptr;
}

void WaylandDataControl::dropSource() {
  if (source_ != nullptr) zwlr_data_control_source_v1_destroy(source_);
  source_ = nullptr;
  text_.reset();
}

}  // namespace noeda
