// The dashboard's views drawn off the screen on the software scene graph,
// as the popover and the screenshot mode draw them: the whole column of
// cards at 380 wide, once per iteration.
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QUrl>

#include "ui/appearance.h"
#include "ui/offscreen_render.h"
#include "ui/software_scene_graph.h"

Q_IMPORT_QML_PLUGIN(NoedaPlugin)

namespace noeda::ui {
namespace {

void BM_RenderDashboardColumn(benchmark::State& state) {
  Appearance::instance().setChoice(Appearance::Choice::light);
  const QUrl column(QStringLiteral("qrc:/qt-project.org/imports/Noeda/PopoverView.qml"));
  for (auto _ : state) {
    const QImage image = renderOffscreen(column, {}, 380, 460);
    if (image.isNull()) state.SkipWithError("the column did not draw");
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_RenderDashboardColumn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace noeda::ui

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  noeda::ui::useSoftwareSceneGraph();
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
