#include "platform/wayland/wayland_event_thread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/log.h"

namespace noeda {

WaylandEventThread::WaylandEventThread(wl_display* display) : display_(display) {
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    debugLog(std::string("wayland: eventfd failed: ") + std::strerror(errno));
    return;
  }
  thread_ = std::thread([this] { run(); });
}

WaylandEventThread::~WaylandEventThread() {
  if (thread_.joinable()) {
    stopping_.store(true);
    const uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) < 0) {
      debugLog(std::string("wayland: cannot wake the event thread: ") + std::strerror(errno));
    }
    thread_.join();
  }
  if (wakeFd_ >= 0) close(wakeFd_);
}

void WaylandEventThread::post(std::function<void()> task) {
  {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(task));
  }
  const uint64_t one = 1;
  if (wakeFd_ >= 0 && write(wakeFd_, &one, sizeof one) < 0) {
    debugLog(std::string("wayland: cannot wake the event thread: ") + std::strerror(errno));
  }
}

void WaylandEventThread::runPosted() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(postedMutex_);
    tasks.swap(posted_);
  }
  for (auto& task : tasks) task();
}

void WaylandEventThread::run() {
  const int displayFd = wl_display_get_fd(display_);
  while (!stopping_.load()) {
    runPosted();
    // Events already read into the queue would not make the socket
    // readable again: handle them before sleeping.
    if (wl_display_prepare_read(display_) != 0) {
      if (wl_display_dispatch_pending(display_) < 0) {
        debugLog("wayland: the connection to the compositor broke; its events stop");
        return;
      }
      continue;
    }
    // A full socket takes the rest of the requests once it drains.
    short displayEvents = POLLIN;
    if (wl_display_flush(display_) < 0) {
      if (errno != EAGAIN) {
        wl_display_cancel_read(display_);
        debugLog(std::string("wayland: the connection to the compositor broke: ") +
                 std::strerror(errno));
        return;
      }
      displayEvents |= POLLOUT;
    }
    pollfd fds[2] = {{displayFd, displayEvents, 0}, {wakeFd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      wl_display_cancel_read(display_);
      if (errno == EINTR) continue;
      debugLog(std::string("wayland: poll failed: ") + std::strerror(errno));
      return;
    }
    if ((fds[1].revents & POLLIN) != 0) {
      uint64_t count = 0;
      if (read(wakeFd_, &count, sizeof count) < 0 && errno != EAGAIN) {
        debugLog(std::string("wayland: cannot read the wake counter: ") + std::strerror(errno));
      }
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
      wl_display_cancel_read(display_);
      continue;
    }
    if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) {
      debugLog("wayland: the connection to the compositor broke; its events stop");
      return;
    }
  }
}

}  // namespace noeda
