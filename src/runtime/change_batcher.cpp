#include "runtime/change_batcher.h"

#include <utility>

namespace noeda {

ChangeBatcher::ChangeBatcher(Scheduler& scheduler, Seconds interval, std::function<void()> report)
    : scheduler_(scheduler), interval_(interval), report_(std::move(report)) {}

void ChangeBatcher::changed() {
  if (windowOpen_) return;
  windowOpen_ = true;
  window_ = scheduler_.schedule(interval_, [this] {
    // Closed first: what the report itself changes opens the next window.
    windowOpen_ = false;
    report_();
  });
}

}  // namespace noeda
