#pragma once

#include <functional>

#include "runtime/scheduler.h"
#include "runtime/time.h"

namespace noeda {

// Gathers bursts of changes into one report: the first change opens a window
// of `interval`, and when it closes the report runs once for everything the
// window saw. A change after that opens the next window, so reports are at
// least `interval` apart. Main thread; destroying the batcher drops a window
// still open.
class ChangeBatcher {
 public:
  ChangeBatcher(Scheduler& scheduler, Seconds interval, std::function<void()> report);
  ChangeBatcher(const ChangeBatcher&) = delete;
  ChangeBatcher& operator=(const ChangeBatcher&) = delete;

  void changed();

 private:
  Scheduler& scheduler_;
  const Seconds interval_;
  std::function<void()> report_;
  TaskHandle window_;
  bool windowOpen_ = false;
};

}  // namespace noeda
