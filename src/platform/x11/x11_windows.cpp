#include "platform/x11/x11_windows.h"

#include <xcb/res.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <iterator>

#include "platform/x11/xcb_reply.h"
#include "runtime/log.h"

namespace noeda {

namespace {

bool hasAtom(const xcb_ewmh_get_atoms_reply_t& reply, xcb_atom_t atom) {
  return std::find(reply.atoms, reply.atoms + reply.atoms_len, atom) !=
         reply.atoms + reply.atoms_len;
}

// The first type in the list that EWMH defines decides, as it does for a
// window manager (later entries are fallbacks for older ones); a window with
// none of them counts as normal.
bool isNormalType(xcb_ewmh_connection_t* ewmh, const xcb_ewmh_get_atoms_reply_t& types) {
  const xcb_atom_t known[] = {
      ewmh->_NET_WM_WINDOW_TYPE_NORMAL,        ewmh->_NET_WM_WINDOW_TYPE_DESKTOP,
      ewmh->_NET_WM_WINDOW_TYPE_DOCK,          ewmh->_NET_WM_WINDOW_TYPE_TOOLBAR,
      ewmh->_NET_WM_WINDOW_TYPE_MENU,          ewmh->_NET_WM_WINDOW_TYPE_UTILITY,
      ewmh->_NET_WM_WINDOW_TYPE_SPLASH,        ewmh->_NET_WM_WINDOW_TYPE_DIALOG,
      ewmh->_NET_WM_WINDOW_TYPE_DROPDOWN_MENU, ewmh->_NET_WM_WINDOW_TYPE_POPUP_MENU,
      ewmh->_NET_WM_WINDOW_TYPE_TOOLTIP,       ewmh->_NET_WM_WINDOW_TYPE_NOTIFICATION,
      ewmh->_NET_WM_WINDOW_TYPE_COMBO,         ewmh->_NET_WM_WINDOW_TYPE_DND,
  };
  for (uint32_t i = 0; i < types.atoms_len; ++i) {
    if (std::find(std::begin(known), std::end(known), types.atoms[i]) != std::end(known)) {
      return types.atoms[i] == ewmh->_NET_WM_WINDOW_TYPE_NORMAL;
    }
  }
  return true;
}

bool resExtensionPresent(xcb_connection_t* connection) {
  // Cached by xcb after the first call.
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_res_id);
  return extension != nullptr && extension->present != 0;
}

// The PID the server knows for the window's client: right even when the
// client never set _NET_WM_PID, as long as it connected locally. The query
// asks for nothing but the PID, so every value in the reply is one.
std::optional<int> serverSidePid(xcb_connection_t* connection,
                                 xcb_res_query_client_ids_cookie_t cookie) {
  const auto reply = ownedReply(xcb_res_query_client_ids_reply(connection, cookie, nullptr));
  if (!reply) return std::nullopt;
  for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem > 0;
       xcb_res_client_id_value_next(&ids)) {
    if (xcb_res_client_id_value_value_length(ids.data) < 1) continue;
    const uint32_t pid = *xcb_res_client_id_value_value(ids.data);
    if (pid > 0) return static_cast<int>(pid);
  }
  return std::nullopt;
}

}  // namespace

std::optional<xcb_window_t> activeWindow(X11Connection& connection) {
  if (!connection.ok()) return std::nullopt;
  xcb_window_t window = XCB_WINDOW_NONE;
  auto cookie = xcb_ewmh_get_active_window(connection.ewmh(), connection.screen());
  if (xcb_ewmh_get_active_window_reply(connection.ewmh(), cookie, &window, nullptr) == 0) {
    return std::nullopt;
  }
  if (window == XCB_WINDOW_NONE) return std::nullopt;
  return window;
}

std::vector<xcb_window_t> regularClientWindows(X11Connection& connection) {
  std::vector<xcb_window_t> kept;
  if (!connection.ok()) return kept;
  xcb_ewmh_connection_t* ewmh = connection.ewmh();
  xcb_ewmh_get_windows_reply_t clients;
  if (xcb_ewmh_get_client_list_reply(ewmh, xcb_ewmh_get_client_list(ewmh, connection.screen()),
                                     &clients, nullptr) == 0) {
    debugLog("x11: no _NET_CLIENT_LIST on the root window");
    return kept;
  }
  std::vector<xcb_window_t> windows(clients.windows, clients.windows + clients.windows_len);
  xcb_ewmh_get_windows_reply_wipe(&clients);

  std::vector<xcb_get_property_cookie_t> typeCookies;
  std::vector<xcb_get_property_cookie_t> stateCookies;
  typeCookies.reserve(windows.size());
  stateCookies.reserve(windows.size());
  for (xcb_window_t window : windows) {
    typeCookies.push_back(xcb_ewmh_get_wm_window_type(ewmh, window));
    stateCookies.push_back(xcb_ewmh_get_wm_state(ewmh, window));
  }
  for (std::size_t i = 0; i < windows.size(); ++i) {
    bool regular = true;
    xcb_ewmh_get_atoms_reply_t types;
    if (xcb_ewmh_get_wm_window_type_reply(ewmh, typeCookies[i], &types, nullptr) != 0) {
      regular = isNormalType(ewmh, types);
      xcb_ewmh_get_atoms_reply_wipe(&types);
    }
    xcb_ewmh_get_atoms_reply_t states;
    if (xcb_ewmh_get_wm_state_reply(ewmh, stateCookies[i], &states, nullptr) != 0) {
      if (hasAtom(states, ewmh->_NET_WM_STATE_SKIP_TASKBAR)) regular = false;
      xcb_ewmh_get_atoms_reply_wipe(&states);
    }
    if (regular) kept.push_back(windows[i]);
  }
  return kept;
}

std::vector<std::optional<WindowOwner>> windowOwners(X11Connection& connection,
                                                     const std::vector<xcb_window_t>& windows) {
  std::vector<std::optional<WindowOwner>> owners(windows.size());
  if (!connection.ok() || windows.empty()) return owners;
  xcb_connection_t* raw = connection.raw();
  const bool canAskServer = resExtensionPresent(raw);

  std::vector<xcb_get_property_cookie_t> classCookies;
  std::vector<xcb_get_property_cookie_t> pidCookies;
  std::vector<xcb_res_query_client_ids_cookie_t> resCookies;
  for (xcb_window_t window : windows) {
    classCookies.push_back(xcb_icccm_get_wm_class(raw, window));
    pidCookies.push_back(xcb_ewmh_get_wm_pid(connection.ewmh(), window));
    if (canAskServer) {
      const xcb_res_client_id_spec_t query{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
      resCookies.push_back(xcb_res_query_client_ids(raw, 1, &query));
    }
  }
  for (std::size_t i = 0; i < windows.size(); ++i) {
    WindowOwner owner;
    bool known = false;
    xcb_icccm_get_wm_class_reply_t wmClass;
    if (xcb_icccm_get_wm_class_reply(raw, classCookies[i], &wmClass, nullptr) != 0) {
      owner.wmClassInstance = wmClass.instance_name != nullptr ? wmClass.instance_name : "";
      owner.wmClassName = wmClass.class_name != nullptr ? wmClass.class_name : "";
      xcb_icccm_get_wm_class_reply_wipe(&wmClass);
      known = true;
    }
    uint32_t pid = 0;
    if (xcb_ewmh_get_wm_pid_reply(connection.ewmh(), pidCookies[i], &pid, nullptr) != 0 &&
        pid > 0) {
      owner.processID = static_cast<int>(pid);
    }
    // Always collect the reply so it does not linger in xcb's queue.
    std::optional<int> serverPid = canAskServer ? serverSidePid(raw, resCookies[i]) : std::nullopt;
    // The server's answer wins: _NET_WM_PID is set by the client and can be
    // wrong (a remote client, a sandbox's own PID namespace).
    if (serverPid) owner.processID = serverPid;
    if (owner.processID) known = true;
    if (known) {
      owners[i] = std::move(owner);
    } else {
      debugLog("x11: window " + std::to_string(windows[i]) + " has no WM_CLASS and no PID");
    }
  }
  return owners;
}

}  // namespace noeda
