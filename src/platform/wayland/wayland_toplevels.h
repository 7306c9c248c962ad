#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

namespace noeda {

class WaylandConnection;

// The compositor's list of toplevel windows from wlroots' foreign-toplevel
// protocol: each window's app_id, title and whether it is activated. A
// window's changes count once the compositor says they are complete
// ("done"); a closed window leaves the list.
class WaylandToplevels {
 public:
  struct Toplevel {
    std::string appID;
    std::string title;
    bool activated = false;
    friend bool operator==(const Toplevel&, const Toplevel&) = default;
  };
  // Called on the dispatching thread when the activated window or its
  // app_id changed; none when no window is activated.
  using FrontChanged = std::function<void(const std::optional<Toplevel>&)>;

  // Binds the manager if the compositor offers it; its windows arrive with
  // the connection's next round trip.
  WaylandToplevels(WaylandConnection& connection, FrontChanged onFrontChanged);
  // Call with dispatching stopped.
  ~WaylandToplevels();
  WaylandToplevels(const WaylandToplevels&) = delete;
  WaylandToplevels& operator=(const WaylandToplevels&) = delete;

  // Whether the compositor offered the list and has not finished it.
  bool available() const { return available_.load(); }
  // Safe from any thread.
  std::optional<Toplevel> front() const;
  std::vector<Toplevel> all() const;

 private:
  struct Entry {
    Toplevel pending;
    Toplevel current;
    // Whether a first "done" came: until then the window is still arriving.
    bool complete = false;
  };

  static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                         zwlr_foreign_toplevel_handle_v1* handle);
  static void onFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager);
  void done(zwlr_foreign_toplevel_handle_v1* handle);
  void closed(zwlr_foreign_toplevel_handle_v1* handle);
  // With the lock held: what front() answers.
  std::optional<Toplevel> frontLocked() const;
  void announceFront(std::optional<Toplevel> before);

  FrontChanged onFrontChanged_;
  // The dispatching thread's alone.
  zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
  std::atomic<bool> available_{false};
  mutable std::mutex mutex_;
  std::map<zwlr_foreign_toplevel_handle_v1*, Entry> entries_;
  // The last window to become activated that still is.
  zwlr_foreign_toplevel_handle_v1* frontHandle_ = nullptr;
};

}  // namespace noeda
