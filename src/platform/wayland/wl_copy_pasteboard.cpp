#include "platform/wayland/wl_copy_pasteboard.h"

#include "runtime/log.h"

namespace noeda {

WlCopyPasteboard::WlCopyPasteboard(Scheduler& scheduler, ProcessRunner& processes,
                                   std::string executable)
    : processes_(processes),
      executable_(std::move(executable)),
      queue_(scheduler.makeSerialQueue("clipboard", QueuePriority::userInitiated)) {}

WlCopyPasteboard::~WlCopyPasteboard() = default;

void WlCopyPasteboard::setString(const std::string& text) {
  ProcessRequest request;
  request.executable = executable_;
  // Named, the type is offered with its text aliases; guessed, it might
  // not be text at all.
  request.arguments = {"--type", "text/plain;charset=utf-8"};
  request.deadline = deadline;
  // wl-copy leaves a process behind to serve the text, which would hold a
  // captured output open for as long as it serves.
  request.captureOutput = false;
  request.standardInput = text;
  queue_->async([&processes = processes_, request = std::move(request)] {
    const ProcessResult result = processes.run(request);
    if (!result.launched) {
      debugLog("clipboard: wl-copy did not start");
    } else if (result.timedOut) {
      debugLog("clipboard: wl-copy did not finish in time");
    } else if (result.exitStatus != 0) {
      debugLog("clipboard: wl-copy failed with status " +
               (result.exitStatus ? std::to_string(*result.exitStatus) : std::string("(signal)")));
    }
  });
}

}  // namespace noeda
