// The Qt adapter tests share one QApplication on a private Xvfb display,
// made before any test runs and destroyed before the display goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/qt/qt_test_display.h"
#include "platform/x11/x11_session.h"
#include "support/child_process.h"
#include "support/temporary_folder.h"

namespace noeda::test {
namespace {

QApplication* application = nullptr;
std::string display;
std::string whyNot;

}  // namespace

QApplication* testApplication() { return application; }
const std::string& testDisplay() { return display; }
bool xvfbMissing() { return !onPath("Xvfb"); }
const std::string& whyNoDisplay() { return whyNot; }

}  // namespace noeda::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Test discovery only lists the names; it needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  // Qt keeps the file dialog's history under the user's configuration
  // folder; a test must leave the real one alone.
  const auto config = noeda::test::TemporaryFolder::forPurpose("qt-config");
  ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);

  std::unique_ptr<noeda::test::X11Session> session;
  std::unique_ptr<QApplication> application;
  if (!noeda::test::xvfbMissing()) {
    session = noeda::test::X11Session::start(false, &noeda::test::whyNot);
  }
  if (session) {
    noeda::test::display = session->display();
    ::setenv("DISPLAY", session->display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Qt's own dialog, never a desktop's native one, so the tests can reach
    // its widgets; the program itself keeps the platform's choice.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    application = std::make_unique<QApplication>(argc, argv);
    noeda::test::application = application.get();
  }
  const int status = RUN_ALL_TESTS();
  noeda::test::application = nullptr;
  application.reset();
  session.reset();
  return status;
}
