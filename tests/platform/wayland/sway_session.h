#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temporary_folder.h"

namespace noeda::test {

// A headless sway for one test program, with its own runtime folder and a
// private session bus, run as the unprivileged user "nobody" when the tests
// run as root (sway refuses root); real Wayland clients of known app_ids; a
// temporary XDG data folder for desktop entries. Everything is stopped and
// removed when it is destroyed.
class SwaySession {
 public:
  // None, with the reason in `whyNot`, when a program is missing or sway
  // did not come up.
  static std::unique_ptr<SwaySession> start(std::string* whyNot);
  ~SwaySession();
  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;

  const std::string& displayName() const { return displayName_; }
  // The display's socket by its absolute path, for a client that does not
  // share the session's runtime folder.
  std::string socketPath() const;
  // A folder holding "applications/", to hand to the identity lookup.
  const std::string& dataDirectory() const { return dataDirectory_; }
  // What a client of this compositor needs.
  Environment environment() const;

  void writeDesktopEntry(const std::string& id, const std::string& contents);
  // Starts the test client with that app_id and returns its process once
  // its window is mapped; sway focuses a new window.
  std::optional<pid_t> startClient(const std::string& appID, const std::string& title);
  // Ends a client started here; its window closes.
  void stopClient(pid_t pid);
  // Runs swaymsg with these arguments; true when sway accepted them.
  bool swaymsg(const std::vector<std::string>& arguments);
  // Focuses the window of that app_id.
  bool focus(const std::string& appID);
  // Moves the pointer a little through a virtual pointer: input the
  // compositor counts as the user's.
  bool movePointer();

 private:
  SwaySession() = default;
  bool startBus(std::string* whyNot);
  bool startSway(std::string* whyNot);
  // The program under the unprivileged user, in the session's environment.
  std::vector<std::string> asUser(std::vector<std::string> argv) const;

  bool switchUser_ = false;
  uid_t userID_ = 0;
  gid_t groupID_ = 0;
  TemporaryFolder root_ = TemporaryFolder::forPurpose("sway");
  std::string runtimeDirectory_;
  std::string dataDirectory_;
  std::string busAddress_;
  std::string displayName_;
  std::string swaySocket_;
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> sway_;
  std::vector<std::unique_ptr<ChildProcess>> clients_;
};

}  // namespace noeda::test
