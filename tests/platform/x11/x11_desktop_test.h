#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/desktop/application_identities.h"
#include "platform/workspace_test_helpers.h"
#include "platform/x11/x11_workspace.h"
#include "runtime/manual_scheduler.h"
#include "x11_session.h"

namespace noeda::test {

using namespace std::chrono_literals;

// A desktop entry of our own whose ID the category tables know (a code
// editor), naming the second kind of terminal by its WM_CLASS.
inline constexpr const char* notesID = "org.gnome.TextEditor";
inline constexpr const char* notesName = "Noeda Notes";
inline constexpr const char* notesEntry =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Noeda Notes\n"
    "Exec=noeda-notes\n"
    "StartupWMClass=NoedaNotes\n";

// A third application, whose window type the tests change.
inline constexpr const char* utilityID = "org.noeda.Utility";
inline constexpr const char* utilityEntry =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Noeda Utility\n"
    "Exec=noeda-utility\n"
    "StartupWMClass=NoedaUtility\n";

// One display per test program: Xvfb, openbox, two terminals of one
// application and two that temporary desktop entries name.
class X11DesktopTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = X11Session::start(true, &whyNot_).release();
    if (session_ == nullptr) return;
    session_->writeDesktopEntry(notesID, notesEntry);
    terminal_ = session_->startTerminal("noedaterm", "NoedaTerm").value_or(0);
    secondTerminal_ = session_->startTerminal("noedaterm", "NoedaTerm").value_or(0);
    notes_ = session_->startTerminal("noedanotes", "NoedaNotes").value_or(0);
    // Not a task-bar window unless a test makes it one.
    session_->writeDesktopEntry(utilityID, utilityEntry);
    utility_ = session_->startTerminal("noedautility", "NoedaUtility").value_or(0);
    if (utility_ != 0) {
      session_->setAtomProperty(utility_, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_UTILITY"});
    }
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }

  void SetUp() override {
    if (session_ == nullptr) GTEST_SKIP() << "no X display for the test: " << whyNot_;
    ASSERT_NE(terminal_, 0u) << "xterm did not map a window";
    ASSERT_NE(secondTerminal_, 0u) << "xterm did not map a window";
    ASSERT_NE(notes_, 0u) << "xterm did not map a window";
    ASSERT_NE(utility_, 0u) << "xterm did not map a window";
    ApplicationIdentities::Options options;
    options.dataDirectories = {session_->dataDirectory()};
    identities_ = std::make_unique<ApplicationIdentities>(options);
  }

  // On the fixture's scheduler unless told otherwise.
  std::unique_ptr<X11Workspace> makeWorkspace(Scheduler* scheduler = nullptr) {
    return std::make_unique<X11Workspace>(scheduler ? *scheduler : scheduler_, *identities_,
                                          session_->display());
  }

  static inline X11Session* session_ = nullptr;
  static inline std::string whyNot_;
  static inline uint32_t terminal_ = 0;
  static inline uint32_t secondTerminal_ = 0;
  static inline uint32_t notes_ = 0;
  static inline uint32_t utility_ = 0;

  ManualScheduler scheduler_{Clock::now()};
  std::unique_ptr<ApplicationIdentities> identities_;
};

}  // namespace noeda::test
