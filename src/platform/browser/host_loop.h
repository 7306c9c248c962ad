#pragma once

#include "platform/browser/host_program_socket.h"
#include "platform/browser/host_session.h"

namespace noeda {

// The host's exit statuses: a browser that closed the pipe is the normal
// end; bad input is the browser's (or an impostor's) fault; a failure is
// ours or the system's.
inline constexpr int hostExitClosed = 0;
inline constexpr int hostExitFailed = 1;
inline constexpr int hostExitBadInput = 2;

struct HostPipes {
  int fromBrowser;
  int toBrowser;
};

// Runs the session on the browser's pipes and the program's socket until it
// ends or the browser stops reading, and gives the exit status. While the
// program cannot be reached it tries again every two seconds, asleep in
// poll in between.
int runHostLoop(HostSession& session, ProgramSocket& program, HostPipes pipes);

}  // namespace noeda
