#include "platform/qt/qt_pasteboard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <future>
#include <string>

#include "platform/qt/qt_test_display.h"
#include "support/child_process.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;

// What another X client pastes. This process owns the selection and must
// answer xclip's request, so the event loop runs until xclip is done.
std::string pastedByAnotherClient() {
  auto paste = std::async(std::launch::async, [] {
    return test::runCommand({"xclip", "-selection", "clipboard", "-o"},
                            {{"DISPLAY", test::testDisplay()}});
  });
  while (paste.wait_for(0ms) != std::future_status::ready) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  const test::CommandResult result = paste.get();
  EXPECT_EQ(result.exitStatus, 0) << "xclip failed";
  return result.output;
}

TEST(QtPasteboardTest, OtherClientsPasteTheTextByteForByteAndTheLatestReplacesIt) {
  NOEDA_REQUIRE_TEST_DISPLAY();
  QtPasteboard pasteboard;
  const std::string summary = "## Noeda — Jan 5, 2026\n| Reasoning | 5.2k |";
  pasteboard.setString(summary);
  EXPECT_EQ(pastedByAnotherClient(), summary);

  const std::string next = "grüße ✓ 🧠\n";
  pasteboard.setString(next);
  EXPECT_EQ(pastedByAnotherClient(), next);
}

}  // namespace
}  // namespace noeda
