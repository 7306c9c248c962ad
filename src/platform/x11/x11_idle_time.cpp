#include "platform/x11/x11_idle_time.h"

#include <xcb/screensaver.h>
#include <xcb/xinput.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "platform/x11/xcb_reply.h"
#include "runtime/log.h"

namespace noeda {

namespace {

bool extensionPresent(xcb_connection_t* connection, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
  return data != nullptr && data->present != 0;
}

std::map<std::string, xcb_sync_counter_t> systemCounters(xcb_connection_t* connection) {
  std::map<std::string, xcb_sync_counter_t> counters;
  if (!extensionPresent(connection, &xcb_sync_id)) return counters;
  // The server answers SYNC requests only after the version handshake.
  auto version = ownedReply(xcb_sync_initialize_reply(
      connection, xcb_sync_initialize(connection, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION),
      nullptr));
  if (!version) return counters;
  auto list = ownedReply(xcb_sync_list_system_counters_reply(
      connection, xcb_sync_list_system_counters(connection), nullptr));
  if (!list) return counters;
  // Walked by hand: xcb's generated iterator takes the name from the padded
  // struct size, two bytes past where the wire puts it. Each entry is
  // counter (4), resolution (8), name length (2), the name, padding to 4.
  const auto* bytes = reinterpret_cast<const uint8_t*>(list.get() + 1);
  const std::size_t size = std::size_t{list->length} * 4;
  std::size_t offset = 0;
  for (uint32_t i = 0; i < list->counters_len && offset + 14 <= size; ++i) {
    uint32_t counter = 0;
    uint16_t nameLength = 0;
    std::memcpy(&counter, bytes + offset, sizeof counter);
    std::memcpy(&nameLength, bytes + offset + 12, sizeof nameLength);
    if (offset + 14 + nameLength > size) break;
    counters.emplace(std::string(reinterpret_cast<const char*>(bytes + offset + 14), nameLength),
                     counter);
    offset += (14 + std::size_t{nameLength} + 3) & ~std::size_t{3};
  }
  return counters;
}

struct MasterDevices {
  std::optional<int> keyboard;
  std::optional<int> pointer;
};

MasterDevices masterDevices(xcb_connection_t* connection) {
  MasterDevices masters;
  if (!extensionPresent(connection, &xcb_input_id)) return masters;
  auto version = ownedReply(xcb_input_xi_query_version_reply(
      connection, xcb_input_xi_query_version(connection, 2, 0), nullptr));
  if (!version || version->major_version < 2) return masters;
  auto devices = ownedReply(xcb_input_xi_query_device_reply(
      connection, xcb_input_xi_query_device(connection, XCB_INPUT_DEVICE_ALL_MASTER), nullptr));
  if (!devices) return masters;
  for (auto it = xcb_input_xi_query_device_infos_iterator(devices.get()); it.rem > 0;
       xcb_input_xi_device_info_next(&it)) {
    // The first master pair is the one every physical device feeds by default.
    if (it.data->type == XCB_INPUT_DEVICE_TYPE_MASTER_KEYBOARD && !masters.keyboard) {
      masters.keyboard = it.data->deviceid;
    } else if (it.data->type == XCB_INPUT_DEVICE_TYPE_MASTER_POINTER && !masters.pointer) {
      masters.pointer = it.data->deviceid;
    }
  }
  return masters;
}

bool isKeyboardEvent(InputEvent event) {
  return event == InputEvent::keyDown || event == InputEvent::keyUp;
}

}  // namespace

X11IdleTime::X11IdleTime(X11Connection& connection) : connection_(connection) {
  if (!connection_.ok()) return;
  xcb_connection_t* raw = connection_.raw();
  const auto counters = systemCounters(raw);
  const MasterDevices masters = masterDevices(raw);
  auto deviceCounter = [&](std::optional<int> device) -> xcb_sync_counter_t {
    if (!device) return XCB_NONE;
    auto found = counters.find("DEVICEIDLETIME " + std::to_string(*device));
    return found == counters.end() ? XCB_NONE : found->second;
  };
  keyboardCounter_ = deviceCounter(masters.keyboard);
  pointerCounter_ = deviceCounter(masters.pointer);
  if (auto global = counters.find("IDLETIME"); global != counters.end()) {
    globalCounter_ = global->second;
  }
  hasScreenSaver_ = extensionPresent(raw, &xcb_screensaver_id);

  if (keyboardCounter_ != XCB_NONE && pointerCounter_ != XCB_NONE) {
    source_ = Source::deviceCounters;
  } else if (globalCounter_ != XCB_NONE) {
    source_ = Source::globalCounter;
    debugLog("x11: no per-device idle counters; keys and mouse share the global idle time");
  } else if (hasScreenSaver_) {
    source_ = Source::screenSaver;
    debugLog("x11: no SYNC idle counters; using the screen saver's idle time");
  } else {
    debugLog("x11: the server reports no idle time");
  }
}

double X11IdleTime::secondsSinceLastEvent(InputEvent event) {
  if (!connection_.ok()) return 0;
  std::optional<double> seconds;
  if (source_ == Source::deviceCounters) {
    seconds = counterSeconds(isKeyboardEvent(event) ? keyboardCounter_ : pointerCounter_);
  }
  if (!seconds && globalCounter_ != XCB_NONE) seconds = counterSeconds(globalCounter_);
  if (!seconds && hasScreenSaver_) seconds = screenSaverSeconds();
  if (!seconds) {
    debugLog("x11: no idle time available");
    return 0;
  }
  return *seconds;
}

std::optional<double> X11IdleTime::counterSeconds(xcb_sync_counter_t counter) {
  xcb_connection_t* raw = connection_.raw();
  auto value =
      ownedReply(xcb_sync_query_counter_reply(raw, xcb_sync_query_counter(raw, counter), nullptr));
  if (!value) {
    debugLog("x11: cannot read idle counter " + std::to_string(counter));
    return std::nullopt;
  }
  const int64_t milliseconds = (static_cast<int64_t>(value->counter_value.hi) << 32) |
                               static_cast<int64_t>(value->counter_value.lo);
  return milliseconds > 0 ? static_cast<double>(milliseconds) / 1000.0 : 0.0;
}

std::optional<double> X11IdleTime::screenSaverSeconds() {
  xcb_connection_t* raw = connection_.raw();
  auto info = ownedReply(xcb_screensaver_query_info_reply(
      raw, xcb_screensaver_query_info(raw, connection_.root()), nullptr));
  if (!info) {
    debugLog("x11: cannot read the screen saver's idle time");
    return std::nullopt;
  }
  return static_cast<double>(info->ms_since_user_input) / 1000.0;
}

}  // namespace noeda
