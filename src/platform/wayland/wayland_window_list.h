#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace noeda {

// A compositor's list of windows as the workspace reads it, whichever
// protocol fills it: each window's app_id, title and whether it is the
// active one. The protocol's side runs on the dispatching thread and hands
// each window over once the compositor has said all about it; the reading
// side is safe from any thread.
class WaylandWindowList {
 public:
  struct Window {
    std::string appID;
    std::string title;
    bool activated = false;
    // Whether the window belongs in a task bar: not the desktop, a panel or
    // an on-screen display where the compositor tells them apart.
    bool listed = true;
    // The client's process where the compositor tells it.
    std::optional<int> processID;
    friend bool operator==(const Window&, const Window&) = default;
  };
  // Called on the dispatching thread when the activated window or its
  // app_id changed; none when no window is activated.
  using FrontChanged = std::function<void(const std::optional<Window>&)>;

  virtual ~WaylandWindowList() = default;
  WaylandWindowList(const WaylandWindowList&) = delete;
  WaylandWindowList& operator=(const WaylandWindowList&) = delete;

  // Whether the compositor offered the list and has not finished it.
  bool available() const { return available_.load(); }
  // The window last activated, while it still is.
  std::optional<Window> front() const;
  // Every window handed over and not yet closed, in no particular order.
  std::vector<Window> all() const;

 protected:
  explicit WaylandWindowList(FrontChanged onFrontChanged);

  // On the dispatching thread. `key` is the protocol's object for the
  // window; a window is in the list from its first update to its removal.
  void update(const void* key, Window window);
  void remove(const void* key);
  void setAvailable(bool available) { available_.store(available); }

 private:
  std::optional<Window> frontLocked() const;
  void announceFront(const std::optional<Window>& before);

  FrontChanged onFrontChanged_;
  std::atomic<bool> available_{false};
  mutable std::mutex mutex_;
  std::map<const void*, Window> windows_;
  const void* frontKey_ = nullptr;
};

}  // namespace noeda
