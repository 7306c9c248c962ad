#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/temporary_folder.h"

namespace noeda::test {

// A headless KWin (its virtual backend) for one test program, with its own
// runtime folder, configuration, cache and private session bus; real Wayland
// clients of known app_ids; a temporary XDG data folder for the test's
// desktop entries. KWin trusts this test program with Plasma's window
// management and fake input through a desktop entry naming its executable.
// Everything is stopped and removed when it is destroyed.
class KWinSession {
 public:
  // The app_id whose windows skip the task bar, like a panel's.
  static constexpr const char* kPanelAppID = "org.noeda.Panel";

  // Desktop entries KWin reads, as installed programs have them: file name
  // and contents.
  using InstalledEntries = std::vector<std::pair<std::string, std::string>>;

  // None, with the reason in `whyNot`, when a program is missing or KWin
  // did not come up.
  static std::unique_ptr<KWinSession> start(std::string* whyNot,
                                            const InstalledEntries& installed = {});
  ~KWinSession();
  KWinSession(const KWinSession&) = delete;
  KWinSession& operator=(const KWinSession&) = delete;

  // The display's socket by its absolute path.
  std::string socketPath() const;
  // A folder holding "applications/", to hand to the identity lookup; KWin
  // does not read it.
  const std::string& dataDirectory() const { return dataDirectory_; }
  // What a client of this compositor needs.
  Environment environment() const;
  // What KWin wrote so far, for a failure's message.
  std::string log() const;

  void writeDesktopEntry(const std::string& id, const std::string& contents);
  // Starts the test client with that app_id and returns its process once
  // its window is mapped and KWin lists it; KWin activates a new window.
  std::optional<pid_t> startClient(const std::string& appID, const std::string& title);
  // Ends a client started here; its window closes.
  void stopClient(pid_t pid);
  // Asks KWin, as a task bar does, to activate the window of this title.
  bool activate(const std::string& title);
  // Moves the pointer a little through KWin's fake input: input KWin counts
  // as the user's.
  bool movePointer();

 private:
  class Probe;

  KWinSession();
  bool startBus(std::string* whyNot);
  bool startKWin(const std::string& program, std::string* whyNot);

  TemporaryFolder root_ = TemporaryFolder::forPurpose("kwin");
  std::string runtimeDirectory_;
  std::string dataDirectory_;
  std::string busAddress_;
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> kwin_;
  std::unique_ptr<Probe> probe_;
  std::vector<std::unique_ptr<ChildProcess>> clients_;
};

}  // namespace noeda::test
