#include "platform/wayland/wayland_window_list.h"

namespace noeda {

WaylandWindowList::WaylandWindowList(FrontChanged onFrontChanged)
    : onFrontChanged_(std::move(onFrontChanged)) {}

void WaylandWindowList::update(const void* key, Window window) {
  std::optional<Window> before;
  {
    std::lock_guard lock(mutex_);
    before = frontLocked();
    const bool activated = window.activated;
    windows_[key] = std::move(window);
    if (activated) {
      frontKey_ = key;
    } else if (frontKey_ == key) {
      frontKey_ = nullptr;
    }
  }
  announceFront(before);
}

void WaylandWindowList::remove(const void* key) {
  std::optional<Window> before;
  {
    std::lock_guard lock(mutex_);
    before = frontLocked();
    windows_.erase(key);
    if (frontKey_ == key) frontKey_ = nullptr;
  }
  announceFront(before);
}

void WaylandWindowList::announceFront(const std::optional<Window>& before) {
  const auto after = front();
  const auto appOf = [](const std::optional<Window>& window) {
    return window ? std::optional<std::string>(window->appID) : std::nullopt;
  };
  if (appOf(before) != appOf(after) && onFrontChanged_) onFrontChanged_(after);
}

std::optional<WaylandWindowList::Window> WaylandWindowList::frontLocked() const {
  if (frontKey_ == nullptr) return std::nullopt;
  const auto found = windows_.find(frontKey_);
  if (found == windows_.end()) return std::nullopt;
  return found->second;
}

std::optional<WaylandWindowList::Window> WaylandWindowList::front() const {
  std::lock_guard lock(mutex_);
  return frontLocked();
}

std::vector<WaylandWindowList::Window> WaylandWindowList::all() const {
  std::lock_guard lock(mutex_);
  std::vector<Window> windows;
  windows.reserve(windows_.size());
  for (const auto& [key, window] : windows_) windows.push_back(window);
  return windows;
}

}  // namespace noeda
