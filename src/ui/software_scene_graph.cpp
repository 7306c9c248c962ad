#include "ui/software_scene_graph.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace noeda::ui {

void useSoftwareSceneGraph() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

}  // namespace noeda::ui
