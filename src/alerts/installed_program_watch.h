#pragma once

#include <functional>
#include <optional>
#include <string>

#include "alerts/file_identity.h"
#include "runtime/published_view.h"
#include "runtime/scheduler.h"
#include "runtime/subscription.h"

namespace noeda {

// Once an update package was opened, waits for the installer to replace the
// running program's file and then asks, once, for a restart into the new
// one. A package manager renames the new file over the old, so the watch
// compares the file's identity with the one it had at start rather than
// following the old file. Main thread.
class InstalledProgramWatch {
 public:
  // One stat a second, and only while an opened update awaits installation.
  static constexpr Seconds pollInterval{1};
  // The installer puts the program's other files in place around the
  // executable; the restart waits until the new executable has stayed the
  // same this long.
  static constexpr Seconds settleTime{2};

  // `programPath`: the running executable, resolved at start (afterwards the
  // kernel's link names a deleted file); none: the watch never restarts.
  // `restart` must hand over the counted time before it ends the program.
  InstalledProgramWatch(Scheduler& scheduler, const PublishedView<bool>& packageOpened,
                        FileIdentityReader& files, std::optional<std::string> programPath,
                        std::function<void()> restart);
  ~InstalledProgramWatch();
  InstalledProgramWatch(const InstalledProgramWatch&) = delete;
  InstalledProgramWatch& operator=(const InstalledProgramWatch&) = delete;

 private:
  void startWatching();
  void look();

  Scheduler& scheduler_;
  FileIdentityReader& files_;
  const std::optional<std::string> programPath_;
  const std::optional<FileIdentity> atStart_;
  const std::function<void()> restart_;

  std::optional<FileIdentity> candidate_;  // the new file, while it settles
  Seconds candidateAge_{0};
  bool restartAsked_ = false;
  Subscription opened_;
  TaskHandle poll_;
};

}  // namespace noeda
