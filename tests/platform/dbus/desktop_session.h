#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temporary_folder.h"

namespace noeda::test {

// What the notification server printed for one notification it received.
struct ShownNotification {
  std::string summary;
  std::string body;
  unsigned id = 0;
};

// A private session bus in a temporary folder, an Xvfb display and, on
// request, a real notification server (dunst) printing what it receives.
class DesktopSession {
 public:
  // The first program the session needs that is not installed, if any.
  static std::optional<std::string> missingProgram();

  DesktopSession();
  ~DesktopSession();

  bool ready() const { return !busAddress_.empty(); }
  const std::string& busAddress() const { return busAddress_; }

  // Starts the server; true once it owns its name on the bus.
  bool startNotificationServer();
  void stopNotificationServer();
  std::vector<ShownNotification> shown() const;

  // A bus monitor printing every Notify call with its arguments.
  bool startMonitor();
  std::string monitorOutput() const;

 private:
  // Short, unlike a test's name: the bus's socket goes in it, and a socket's
  // path has room for only 107 bytes.
  TemporaryFolder folder_ = TemporaryFolder::forPurpose("dbus");
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> display_;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> monitor_;
  std::string busAddress_;
  std::string displayName_;
};

}  // namespace noeda::test
