#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace noeda {

// Writes offered text to the descriptors readers hand over, on a thread of
// its own, so a reader that stops reading holds up neither the Wayland
// events nor another reader. Writes are non-blocking and continue whenever a
// descriptor is writable; a reader that takes nothing for `stallLimit` is
// given up on. Every descriptor is closed once written, failed or given up.
class WaylandDataControlWriter {
 public:
  static constexpr std::chrono::seconds stallLimit{5};

  WaylandDataControlWriter();
  // Stops the thread and closes whatever is still being written.
  ~WaylandDataControlWriter();
  WaylandDataControlWriter(const WaylandDataControlWriter&) = delete;
  WaylandDataControlWriter& operator=(const WaylandDataControlWriter&) = delete;

  // Takes `fd`; returns at once. From any thread.
  void write(int fd, std::shared_ptr<const std::string> text);

 private:
  using Clock = std::chrono::steady_clock;
  struct Job {
    int fd = -1;
    std::shared_ptr<const std::string> text;
    std::size_t written = 0;
    Clock::time_point lastProgress;
  };

  void run();
  void wake();

  int wakeFd_ = -1;
  bool stopping_ = false;  // under mutex_
  std::mutex mutex_;
  std::vector<Job> incoming_;
  std::thread thread_;
};

}  // namespace noeda
