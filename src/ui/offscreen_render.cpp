#include "ui/offscreen_render.h"

#include <QEventLoop>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "runtime/log.h"
#include "ui/ui_fonts.h"

namespace noeda::ui {

namespace {

// A frame that never comes (a view that cannot draw) gives up after this.
constexpr int kFrameTimeoutMs = 5000;

bool waitForFrame(QQuickView& view) {
  QEventLoop loop;
  bool drawn = false;
  const auto frame = QObject::connect(&view, &QQuickWindow::frameSwapped, &loop, [&] {
    drawn = true;
    loop.quit();
  });
  QTimer::singleShot(kFrameTimeoutMs, &loop, &QEventLoop::quit);
  view.update();
  loop.exec();
  QObject::disconnect(frame);
  return drawn;
}

int fittingHeight(const QQuickItem& root, int minimumHeight) {
  return std::max(minimumHeight, static_cast<int>(std::ceil(root.implicitHeight())));
}

}  // namespace

QImage renderOffscreen(const QUrl& view, const QVariantMap& initialProperties, int width,
                       int minimumHeight) {
  loadFonts();
  QQuickView window;
  window.setFlags(Qt::FramelessWindowHint);
  window.setResizeMode(QQuickView::SizeRootObjectToView);
  window.setInitialProperties(initialProperties);
  window.setSource(view);
  QQuickItem* root = window.rootObject();
  if (!root) {
    for (const auto& error : window.errors()) {
      debugLog("render: " + error.toString().toStdString());
    }
    return {};
  }
  window.resize(width, fittingHeight(*root, minimumHeight));
  window.show();
  if (!waitForFrame(window)) return {};
  // The first layout may change the height the content needs: draw again at
  // the height it asks for now, until it stops asking.
  for (int pass = 0; pass < 3 && window.height() != fittingHeight(*root, minimumHeight); ++pass) {
    window.resize(width, fittingHeight(*root, minimumHeight));
    if (!waitForFrame(window)) return {};
  }
  QImage image = window.grabWindow();
  // The grab has the window's pixels; its size in points is the window's.
  image.setDevicePixelRatio(window.devicePixelRatio());
  window.hide();
  return image;
}

}  // namespace noeda::ui
