#include "process_tree.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/temporary_folder.h"

namespace noeda::test {
namespace {

// The parent's process ID from /proc/<pid>/stat, whose second field (the
// command name in parentheses) may itself hold spaces and parentheses.
std::optional<pid_t> parentOf(pid_t pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(stat.substr(close + 1));
  char state = 0;
  pid_t parent = 0;
  if (!(rest >> state >> parent)) return std::nullopt;
  return parent;
}

}  // namespace

void adoptOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

void stopProcessTree(ChildProcess& process) {
  const pid_t group = process.pid();
  process.stop();
  if (group <= 0) return;
  // A helper that outlived the main process still holds the group.
  ::kill(-group, SIGKILL);
  // Orphaned helpers end soon after; the machine's init may never wait for
  // them, so this process does.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t reaped = ::waitpid(-1, nullptr, WNOHANG);
    if (reaped < 0) break;  // no children left
    if (reaped == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::vector<pid_t> childrenRunning(pid_t parent, const std::filesystem::path& program) {
  std::vector<pid_t> children;
  std::error_code error;
  const auto wanted = std::filesystem::canonical(program, error);
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::atoi(name.c_str());
    if (parentOf(pid) != parent) continue;
    // A child already dead but not yet reaped has no executable.
    std::error_code linkError;
    const auto exe = std::filesystem::read_symlink(entry.path() / "exe", linkError);
    if (!linkError && exe == wanted) children.push_back(pid);
  }
  return children;
}

}  // namespace noeda::test
