#include "platform/wayland/wayland_pasteboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/find_executable.h"
#include "platform/posix/posix_process_runner.h"
#include "platform/wayland/wayland_data_control.h"
#include "platform/wayland/wl_copy_pasteboard.h"
#include "runtime/manual_scheduler.h"
#include "support/child_process.h"
#include "support/scoped_environment.h"
#include "sway_session.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::runCommand;
using test::SwaySession;

// A megabyte of text with multi-byte characters throughout, so a cut or
// reordered chunk shows.
std::string largeText() {
  std::string text;
  for (int line = 0; text.size() < 1024 * 1024; ++line) {
    text += "Zeile " + std::to_string(line) + ": Müdigkeit – 思考 🧠\n";
  }
  return text;
}

class WaylandPasteboardTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = SwaySession::start(&whyNot_).release(); }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }

  void SetUp() override {
    if (session_ == nullptr) GTEST_SKIP() << "no headless sway for the test: " << whyNot_;
    if (!test::onPath("wl-paste")) GTEST_SKIP() << "wl-paste (wl-clipboard) is not installed";
  }

  // What another client reads from the clipboard.
  static std::optional<std::string> paste(const std::vector<std::string>& options = {}) {
    std::vector<std::string> command = {"wl-paste", "--no-newline"};
    command.insert(command.end(), options.begin(), options.end());
    const auto result = runCommand(command, session_->environment());
    if (result.exitStatus != 0) return std::nullopt;
    return result.output;
  }

  // Setting is asynchronous: waits until the clipboard reads `expected`.
  static bool pastes(const std::string& expected, std::chrono::milliseconds timeout = 10s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      if (paste() == expected) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  std::unique_ptr<WaylandPasteboard> makePasteboard() {
    return std::make_unique<WaylandPasteboard>(session_->socketPath());
  }

  static inline SwaySession* session_ = nullptr;
  static inline std::string whyNot_;
};

TEST_F(WaylandPasteboardTest, AnotherClientReadsBackTheExactText) {
  EXPECT_TRUE(WaylandPasteboard::offeredBy(session_->socketPath()));
  auto pasteboard = makePasteboard();
  for (const std::string& text :
       {std::string("Today: 1 204 tokens"),
        std::string("Résumé — ½ day, 思考 🧠\n\ttabs\n"), largeText()}) {
    pasteboard->setString(text);
    EXPECT_TRUE(pastes(text)) << "a text of " << text.size() << " bytes";
  }
  // Every offered type carries the same UTF-8 text.
  const auto types = paste({"--list-types"});
  ASSERT_TRUE(types);
  std::vector<std::string> listed;
  std::istringstream lines(*types);
  for (std::string line; std::getline(lines, line);) listed.push_back(line);
  EXPECT_THAT(listed, testing::UnorderedElementsAreArray(WaylandDataControl::mimeTypes));
  for (const char* type : WaylandDataControl::mimeTypes) {
    EXPECT_EQ(paste({"--type", type}), largeText()) << type;
  }
}

TEST_F(WaylandPasteboardTest, ASecondTextReplacesTheFirstAndTakesTheClipboardBack) {
  auto pasteboard = makePasteboard();
  pasteboard->setString("first");
  ASSERT_TRUE(pastes("first"));
  pasteboard->setString("second");
  EXPECT_TRUE(pastes("second"));

  // Another client takes the clipboard (our offer is cancelled); the next
  // copy takes it back.
  ChildProcess other({"wl-copy", "--foreground", "from another client"}, session_->environment());
  ASSERT_TRUE(pastes("from another client"));
  pasteboard->setString("ours again");
  EXPECT_TRUE(pastes("ours again"));
  EXPECT_TRUE(other.waitForExitWithin(5s)) << "wl-copy serves until its offer is cancelled";
}

TEST_F(WaylandPasteboardTest, AReaderThatStopsReadingHoldsUpNoOtherReader) {
  auto pasteboard = makePasteboard();
  pasteboard->setString(largeText());
  ASSERT_TRUE(pastes(largeText()));
  // wl-paste writes into a pipe nobody reads, so after the pipe's buffer
  // it stops reading what we send.
  ChildProcess stalled({"sh", "-c", "wl-paste | sleep 30"}, session_->environment());
  std::this_thread::sleep_for(500ms);
  pasteboard->setString("after the stalled reader");
  EXPECT_TRUE(pastes("after the stalled reader"));
}

TEST_F(WaylandPasteboardTest, WithoutDataControlTheTextIsDroppedQuietly) {
  // No display at that name: nothing to connect to, nothing set, no crash.
  WaylandPasteboard pasteboard("/nonexistent/noeda-wayland-0");
  pasteboard.setString("dropped");
  EXPECT_FALSE(WaylandPasteboard::offeredBy("/nonexistent/noeda-wayland-0"));
}

TEST_F(WaylandPasteboardTest, WlCopyTakesTheTextOnItsStandardInput) {
  const auto wlCopy = findExecutable("", "wl-copy");
  if (!wlCopy) GTEST_SKIP() << "wl-copy (wl-clipboard) is not installed";
  // wl-copy finds the display as any client of this process would.
  test::ScopedEnvironment environment;
  for (const auto& [name, value] : session_->environment()) {
    environment.set(name.c_str(), value.empty() ? nullptr : value.c_str());
  }
  ManualScheduler scheduler{Clock::now()};
  PosixProcessRunner processes;
  WlCopyPasteboard pasteboard(scheduler, processes, *wlCopy);
  // Text with an option's look, too: it must not reach wl-copy's arguments.
  for (const std::string& text : {std::string("--clear"), std::string("Résumé — 思考 🧠\n"),
                                  largeText(), std::string("the last copy wins")}) {
    pasteboard.setString(text);
  }
  scheduler.runUntilIdle();
  EXPECT_TRUE(pastes("the last copy wins"));
  pasteboard.setString(largeText());
  scheduler.runUntilIdle();
  EXPECT_TRUE(pastes(largeText()));
  // The wl-copy left serving ends once the clipboard is cleared.
  EXPECT_EQ(runCommand({"wl-copy", "--clear"}, session_->environment()).exitStatus, 0);
}

}  // namespace
}  // namespace noeda
