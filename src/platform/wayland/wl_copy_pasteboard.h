#pragma once

#include <memory>
#include <string>

#include "runtime/scheduler.h"
#include "store/pasteboard.h"
#include "tracking/process_runner.h"

namespace noeda {

// The clipboard through wl-copy (wl-clipboard), for a Wayland session where
// neither data control nor the GNOME Shell extension is there: wl-copy uses
// data control where the compositor has it and otherwise a brief focused
// surface of its own, then serves the text from the background. The text
// goes on its standard input, never in its arguments, where any user could
// read it in the process list. Runs on a serial worker queue, so the main
// thread never waits and a later copy always lands after an earlier one.
class WlCopyPasteboard final : public Pasteboard {
 public:
  // How long one wl-copy may take to read the text and take the clipboard.
  static constexpr Seconds deadline{10};

  // `executable` is wl-copy's absolute path; `scheduler` and `processes`
  // must outlive this.
  WlCopyPasteboard(Scheduler& scheduler, ProcessRunner& processes, std::string executable);
  ~WlCopyPasteboard() override;

  void setString(const std::string& text) override;

 private:
  ProcessRunner& processes_;
  std::string executable_;
  std::unique_ptr<SerialQueue> queue_;
};

}  // namespace noeda
