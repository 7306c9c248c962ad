// The popover window's tests run on a private Xvfb display with openbox,
// the real thing a desktop gives: one QGuiApplication on it, made before any
// test runs and destroyed before the display goes.
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/x11/x11_session.h"
#include "popover_window_test_display.h"
#include "support/child_process.h"
#include "ui/software_scene_graph.h"
#include "ui/ui_fonts.h"

Q_IMPORT_QML_PLUGIN(NoedaPlugin)

namespace noeda::test {

std::string whyNoPopoverDisplay;

}  // namespace noeda::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  std::unique_ptr<noeda::test::X11Session> session;
  std::unique_ptr<QGuiApplication> application;
  if (noeda::test::onPath("Xvfb")) {
    session = noeda::test::X11Session::start(true, &noeda::test::whyNoPopoverDisplay);
  } else {
    noeda::test::whyNoPopoverDisplay = "Xvfb is not installed";
  }
  if (session) {
    ::setenv("DISPLAY", session->display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    noeda::ui::useSoftwareSceneGraph();
    application = std::make_unique<QGuiApplication>(argc, argv);
    noeda::ui::loadFonts();
  }
  const int status = RUN_ALL_TESTS();
  application.reset();
  session.reset();
  return status;
}
