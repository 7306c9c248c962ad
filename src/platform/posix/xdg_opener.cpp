#include "platform/posix/xdg_opener.h"

#include <utility>

#include "platform/posix/find_executable.h"
#include "runtime/log.h"

namespace noeda {
namespace {

// setsid --fork returns at once, so this only bounds a stuck setsid.
constexpr Seconds kLaunchDeadline{10};

}  // namespace

XdgOpener::XdgOpener(Scheduler& scheduler, ProcessRunner& processes,
                     std::optional<std::string> xdgOpen)
    : scheduler_(scheduler),
      processes_(processes),
      xdgOpen_(std::move(xdgOpen)),
      setsid_(findExecutable("/usr/bin/setsid", "setsid")) {}

void XdgOpener::open(const std::string& pathOrURL) {
  // xdg-open takes no "--", so a leading dash would be read as an option.
  if (pathOrURL.empty() || pathOrURL.front() == '-') {
    debugLog("xdg-open: refused target \"" + pathOrURL + "\"");
    return;
  }
  if (!xdgOpen_ || !setsid_) {
    debugLog(!xdgOpen_ ? "xdg-open: not installed" : "xdg-open: setsid not found");
    return;
  }
  ProcessRequest request;
  request.executable = *setsid_;
  request.arguments = {"--fork", *xdgOpen_, pathOrURL};
  request.deadline = kLaunchDeadline;
  request.captureOutput = false;
  // The task holds the runner, not this opener, which may be gone before it runs.
  scheduler_.dispatch(
      QueuePriority::background, [&processes = processes_, request = std::move(request)] {
        const ProcessResult result = processes.run(request);
        if (!result.launched || result.timedOut || result.exitStatus != 0) {
          debugLog("xdg-open: could not start it for \"" + request.arguments.back() + "\"");
        }
      });
}

}  // namespace noeda
