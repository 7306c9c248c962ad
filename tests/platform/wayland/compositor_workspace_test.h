// The Wayland workspace's tests on one headless compositor: sway's and
// KWin's fixtures offer the same clients and desktop entries.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/desktop/application_identities.h"
#include "platform/wayland/wayland_workspace.h"
#include "runtime/manual_scheduler.h"

namespace noeda::test {

// A desktop entry whose ID the category tables know (a code editor), naming
// the notes window's app_id as its StartupWMClass; the utility's app_id is
// its entry's ID; the terminals' app_id has no entry at all.
inline constexpr const char* notesID = "org.gnome.TextEditor";
inline constexpr const char* notesName = "Noeda Notes";
inline constexpr const char* notesAppID = "noeda-notes";
inline constexpr const char* utilityID = "org.noeda.Utility";
inline constexpr const char* utilityName = "Noeda Utility";
inline constexpr const char* terminalAppID = "noedaterm";

// One headless compositor per test program with a notes window and two
// windows of one terminal application.
template <typename Session>
class CompositorWorkspaceTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = Session::start(&whyNot_).release();
    if (session_ == nullptr) return;
    session_->writeDesktopEntry(notesID,
                                "[Desktop Entry]\nType=Application\nName=Noeda Notes\n"
                                "Exec=noeda-notes\nStartupWMClass=noeda-notes\n");
    session_->writeDesktopEntry(utilityID,
                                "[Desktop Entry]\nType=Application\nName=Noeda Utility\n"
                                "Exec=noeda-utility\n");
    started_ = session_->startClient(terminalAppID, "Terminal one") &&
               session_->startClient(terminalAppID, "Terminal two") &&
               session_->startClient(notesAppID, "Notes");
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }

  void SetUp() override {
    if (session_ == nullptr) GTEST_SKIP() << "no headless compositor for the test: " << whyNot_;
    ASSERT_TRUE(started_) << "a test client did not map its window" << compositorLog();
    ApplicationIdentities::Options options;
    options.dataDirectories = {session_->dataDirectory()};
    identities_ = std::make_unique<ApplicationIdentities>(options);
  }

  // On the fixture's scheduler unless told otherwise.
  std::unique_ptr<WaylandWorkspace> makeWorkspace(
      std::chrono::milliseconds idleResolution = std::chrono::seconds(5),
      Scheduler* scheduler = nullptr) {
    return std::make_unique<WaylandWorkspace>(
        scheduler ? *scheduler : scheduler_, *identities_,
        WaylandWorkspace::Options{session_->socketPath(), idleResolution});
  }

  // What the compositor said, where its fixture keeps it, for a failure.
  static std::string compositorLog() {
    if constexpr (requires { session_->log(); }) {
      return "; the compositor said:\n" + session_->log();
    } else {
      return {};
    }
  }

  static inline Session* session_ = nullptr;
  static inline std::string whyNot_;
  static inline bool started_ = false;
  ManualScheduler scheduler_{Clock::now()};
  std::unique_ptr<ApplicationIdentities> identities_;
};

}  // namespace noeda::test
