#include "platform/x11/x11_event_thread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/log.h"

namespace noeda {

X11EventThread::X11EventThread(X11Connection& connection,
                               std::function<void()> onActiveWindowChanged)
    : connection_(connection), onActiveWindowChanged_(std::move(onActiveWindowChanged)) {
  if (!connection_.ok()) return;
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    debugLog(std::string("x11: eventfd failed: ") + std::strerror(errno));
    return;
  }
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(connection_.raw(), connection_.root(), XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_.raw());
  thread_ = std::thread([this] { run(); });
}

X11EventThread::~X11EventThread() {
  if (thread_.joinable()) stop();
  if (wakeFd_ >= 0) close(wakeFd_);
}

void X11EventThread::stop() {
  stopping_.store(true);
  const uint64_t one = 1;
  if (write(wakeFd_, &one, sizeof one) < 0) {
    debugLog(std::string("x11: cannot wake the event thread: ") + std::strerror(errno));
  }
  thread_.join();
}

void X11EventThread::run() {
  xcb_connection_t* raw = connection_.raw();
  const int xcbFd = xcb_get_file_descriptor(raw);
  while (!stopping_.load()) {
    // Handling a change makes round trips, which may queue further events
    // that poll() would not report.
    if (drainEvents()) {
      onActiveWindowChanged_();
      continue;
    }
    if (xcb_connection_has_error(raw) != 0) {
      debugLog("x11: the connection to the display broke; activations stop");
      return;
    }
    pollfd fds[2] = {{xcbFd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      debugLog(std::string("x11: poll failed: ") + std::strerror(errno));
      return;
    }
  }
}

bool X11EventThread::drainEvents() {
  xcb_connection_t* raw = connection_.raw();
  const xcb_atom_t activeAtom = connection_.ewmh()->_NET_ACTIVE_WINDOW;
  bool changed = false;
  while (xcb_generic_event_t* event = xcb_poll_for_event(raw)) {
    if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (notify->window == connection_.root() && notify->atom == activeAtom) changed = true;
    }
    std::free(event);
  }
  return changed;
}

}  // namespace noeda
