// The UI tests share one QGuiApplication on the offscreen platform, with
// the software scene graph and the program's fonts, as the program has them.
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "ui/software_scene_graph.h"
#include "ui/ui_fonts.h"

Q_IMPORT_QML_PLUGIN(NoedaPlugin)

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  noeda::ui::useSoftwareSceneGraph();
  QGuiApplication application(argc, argv);
  if (!noeda::ui::loadFonts()) {
    ADD_FAILURE() << "the fonts of scripts/setup.sh are not installed";
  }
  return RUN_ALL_TESTS();
}
