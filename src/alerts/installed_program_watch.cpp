#include "alerts/installed_program_watch.h"

#include <utility>

#include "runtime/log.h"

namespace noeda {

InstalledProgramWatch::InstalledProgramWatch(Scheduler& scheduler,
                                             const PublishedView<bool>& packageOpened,
                                             FileIdentityReader& files,
                                             std::optional<std::string> programPath,
                                             std::function<void()> restart)
    : scheduler_(scheduler),
      files_(files),
      programPath_(std::move(programPath)),
      atStart_(programPath_ ? files_.identify(*programPath_) : std::nullopt),
      restart_(std::move(restart)) {
  if (!atStart_) {
    debugLog("installed program: unknown, so an update never restarts it");
    return;
  }
  if (packageOpened.get()) {
    startWatching();
    return;
  }
  opened_ = packageOpened.subscribe([this](bool opened) {
    if (opened) startWatching();
  });
}

InstalledProgramWatch::~InstalledProgramWatch() = default;

void InstalledProgramWatch::startWatching() {
  if (poll_.isActive() || restartAsked_) return;
  poll_ = scheduler_.scheduleRepeating(pollInterval, [this] { look(); });
}

void InstalledProgramWatch::look() {
  const std::optional<FileIdentity> now = files_.identify(*programPath_);
  // Nothing there is the moment between removal and the new file.
  if (!now || *now == *atStart_) {
    candidate_.reset();
    return;
  }
  if (now != candidate_) {
    candidate_ = now;
    candidateAge_ = Seconds(0);
    return;
  }
  candidateAge_ += pollInterval;
  if (candidateAge_ < settleTime) return;
  restartAsked_ = true;
  poll_.cancel();
  debugLog("installed program: replaced on disk, restarting into it");
  restart_();
}

}  // namespace noeda
