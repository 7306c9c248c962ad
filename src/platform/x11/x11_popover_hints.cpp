#include "platform/x11/x11_popover_hints.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/x11/xcb_reply.h"

namespace noeda {
namespace {

constexpr std::uint32_t sourceIsPager = 2;
constexpr std::uint32_t stateAdd = 1;

xcb_atom_t intern(xcb_connection_t* connection, std::string_view name) {
  const auto cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
  const auto reply = ownedReply(xcb_intern_atom_reply(connection, cookie, nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t firstRoot(xcb_connection_t* connection) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  return setup ? xcb_setup_roots_iterator(setup).data->root : xcb_window_t{XCB_WINDOW_NONE};
}

std::vector<xcb_atom_t> atomsOf(xcb_connection_t* connection, xcb_window_t window,
                                xcb_atom_t property) {
  const auto cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 64);
  const auto reply = ownedReply(xcb_get_property_reply(connection, cookie, nullptr));
  if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return {};
  const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  return {first, first + xcb_get_property_value_length(reply.get()) / 4};
}

}  // namespace

X11PopoverHints::X11PopoverHints(xcb_connection_t* connection)
    : connection_(connection),
      root_(firstRoot(connection)),
      wmState_(intern(connection, "_NET_WM_STATE")),
      skipTaskbar_(intern(connection, "_NET_WM_STATE_SKIP_TASKBAR")),
      skipPager_(intern(connection, "_NET_WM_STATE_SKIP_PAGER")),
      activeWindow_(intern(connection, "_NET_ACTIVE_WINDOW")) {}

void X11PopoverHints::skipTaskbarAndPagerBeforeMapping(std::uint32_t window) const {
  std::vector<xcb_atom_t> states = atomsOf(connection_, window, wmState_);
  for (const xcb_atom_t wanted : {skipTaskbar_, skipPager_}) {
    if (std::find(states.begin(), states.end(), wanted) == states.end()) states.push_back(wanted);
  }
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, wmState_, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(states.size()), states.data());
  xcb_flush(connection_);
}

void X11PopoverHints::skipTaskbarAndPagerAfterMapping(std::uint32_t window) const {
  sendToManager(window, wmState_, {stateAdd, skipTaskbar_, skipPager_, sourceIsPager});
}

void X11PopoverHints::activate(std::uint32_t window) const {
  sendToManager(window, activeWindow_, {sourceIsPager, XCB_CURRENT_TIME});
}

void X11PopoverHints::sendToManager(std::uint32_t window, std::uint32_t type,
                                    std::initializer_list<std::uint32_t> data) const {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = type;
  std::copy(data.begin(), data.end(), std::begin(message.data.data32));
  xcb_send_event(connection_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection_);
}

}  // namespace noeda
