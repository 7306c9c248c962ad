#pragma once

#include <optional>
#include <string>

#include "alerts/desktop_opener.h"
#include "runtime/scheduler.h"
#include "tracking/process_runner.h"

namespace noeda {

// Opens files and addresses with xdg-open, run on a background worker. It
// starts through `setsid --fork` in a session of its own, so neither the
// worker nor the program's shutdown waits for the application it starts.
class XdgOpener final : public DesktopOpener {
 public:
  // `xdgOpen`: the program's absolute path; without one nothing opens.
  XdgOpener(Scheduler& scheduler, ProcessRunner& processes, std::optional<std::string> xdgOpen);
  void open(const std::string& pathOrURL) override;

 private:
  Scheduler& scheduler_;
  ProcessRunner& processes_;
  const std::optional<std::string> xdgOpen_;
  const std::optional<std::string> setsid_;
};

}  // namespace noeda
