#pragma once

#include <string>

class QApplication;

namespace noeda::test {

// The test program's QApplication on its own Xvfb display, started by its
// main(); none when no display could be had.
QApplication* testApplication();
// The display's name (":5"), empty without one.
const std::string& testDisplay();
// Why there is no display; the tests skip only when Xvfb is not installed.
bool xvfbMissing();
const std::string& whyNoDisplay();

}  // namespace noeda::test

// Skips the test when Xvfb is not installed and fails it when the display
// did not come up for another reason.
#define NOEDA_REQUIRE_TEST_DISPLAY()                                             \
  do {                                                                           \
    if (::noeda::test::testApplication() == nullptr) {                           \
      if (::noeda::test::xvfbMissing()) GTEST_SKIP() << "Xvfb is not installed"; \
      FAIL() << "no X display: " << ::noeda::test::whyNoDisplay();               \
    }                                                                            \
  } while (false)
