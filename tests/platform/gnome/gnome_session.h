#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temporary_folder.h"

namespace noeda::test {

// A headless GNOME session for the tests: a private session bus, a second
// private bus standing in for the system bus (the shell ends without one),
// and GNOME Shell (or Mutter alone) on a virtual monitor, each in its own
// runtime, home and data folders. With the extension, Noeda's is copied into
// the data folder and enabled before the shell starts.
class GnomeSession {
 public:
  enum class Compositor { shell, mutter };
  struct Options {
    Compositor compositor = Compositor::shell;
    bool withExtension = true;
    // False: copied in but not listed in enabled-extensions.
    bool enableExtension = true;
    // False: only the buses and folders, for startCompositor() to add to.
    bool startNow = true;
  };

  // The first program the session needs that is not installed, if any.
  static std::optional<std::string> missingProgram(Compositor compositor);

  explicit GnomeSession(Options options);
  ~GnomeSession();

  // Starts the compositor (again, after stopCompositor()); true once ready().
  bool startCompositor();
  void stopCompositor();

  // The compositor runs and owns its names on the bus (and the extension's
  // object is there, when there is one).
  bool ready() const { return ready_; }
  // The buses run.
  bool busesReady() const { return !environment_.empty(); }
  const std::string& busAddress() const { return busAddress_; }
  const Environment& environment() const { return environment_; }
  std::string log() const;

  // Starts a Wayland window of that app_id and title; null if it could not
  // map one.
  std::unique_ptr<ChildProcess> openWindow(const std::string& appID, const std::string& title);

 private:
  bool waitForName(const std::string& name, std::chrono::milliseconds timeout);
  bool closeOverview();

  TemporaryFolder folder_ = TemporaryFolder::forPurpose("gnome");
  Options options_;
  std::unique_ptr<ChildProcess> sessionBus_;
  std::unique_ptr<ChildProcess> systemBus_;
  std::unique_ptr<ChildProcess> compositor_;
  std::string busAddress_;
  std::string systemBusAddress_;
  Environment environment_;
  bool ready_ = false;
};

}  // namespace noeda::test
