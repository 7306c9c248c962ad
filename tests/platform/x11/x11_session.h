#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temporary_folder.h"

namespace noeda::test {

// A private X display for one test program: Xvfb on a free display number,
// optionally openbox as the EWMH window manager, real X clients, and a
// temporary XDG data folder for desktop entries. Everything is stopped and
// removed when it is destroyed.
class X11Session {
 public:
  // None, with the reason in `whyNot`, when Xvfb or a tool is missing or
  // the server or the window manager did not come up.
  static std::unique_ptr<X11Session> start(bool withWindowManager, std::string* whyNot);
  ~X11Session();
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;

  const std::string& display() const { return display_; }
  // A folder holding "applications/", to hand to the identity lookup.
  const std::string& dataDirectory() const { return dataDirectory_; }
  Environment environment() const;

  void writeDesktopEntry(const std::string& id, const std::string& contents);
  // Starts an xterm with that WM_CLASS and returns its window once the
  // window manager manages it.
  std::optional<uint32_t> startTerminal(const std::string& instance, const std::string& className);
  struct Client {
    uint32_t window;
    int pid;
  };
  // Starts an X client whose window has WM_CLASS instance `instance`.
  std::optional<Client> startClient(const std::vector<std::string>& argv,
                                    const std::string& instance);
  // Sets an ATOM[] property on a window, as its client would.
  bool setAtomProperty(uint32_t window, const std::string& property,
                       const std::vector<std::string>& atoms);
  // Brings the window to the front and waits until the window manager says so.
  bool activate(uint32_t window);
  // Synthetic input through XTEST.
  bool run(const std::vector<std::string>& xdotoolArguments);

 private:
  X11Session() = default;
  bool startServer(std::string* whyNot);
  bool startWindowManager(std::string* whyNot);

  std::string display_;
  std::string dataDirectory_;
  // Made before any test runs, so named for what it holds.
  TemporaryFolder root_ = TemporaryFolder::forPurpose("x11");
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> windowManager_;
  std::vector<std::unique_ptr<ChildProcess>> clients_;
};

}  // namespace noeda::test
