// noeda-browser-host: the browser bridge's native-messaging host. The
// browser starts it for the extension with the messaging pipe on standard
// input and output; Chromium's family passes the extension's origin and a
// window handle, Firefox the manifest's path and the extension's ID, and
// none of it matters here, since the browser itself decides which
// extensions may start us. It passes the active tab's address, with the
// browser's identity, to the running program over the bridge's socket.
// Standard output carries frames only; diagnostics go to standard error.

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include "platform/browser/bridge_names.h"
#include "platform/browser/host_browser_identity.h"
#include "platform/browser/host_diagnostics.h"
#include "platform/browser/host_loop.h"

int main() {
  using namespace noeda;
  // A program gone in the middle of a write is a failed send, reconnected
  // later; a browser gone is a closed pipe.
  ::signal(SIGPIPE, SIG_IGN);
  // A message near the browser's limit takes a few blocks of a megabyte;
  // mapped apart from the heap, they go back to the system once handled
  // instead of staying resident for the rest of the browser's day.
  ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  const auto path = browserBridgeSocketPath();
  if (!path) hostDiagnostic("no usable XDG_RUNTIME_DIR: the program cannot be reached");
  ProgramSocket program(path);
  HostSession session(parentBrowser(), program);
  return runHostLoop(session, program, {STDIN_FILENO, STDOUT_FILENO});
}
