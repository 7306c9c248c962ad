#include "platform/dbus/host_point.h"

#include <QGuiApplication>
#include <QScreen>

namespace noeda {

namespace {

QRect hostRect(const ScreenScale& screen) {
  return {screen.logical.topLeft(), screen.logical.size() * screen.devicePixelRatio};
}

QPoint throughScreen(QPoint host, const ScreenScale& screen) {
  const QPoint corner = screen.logical.topLeft();
  const QPointF scaled = QPointF(host - corner) / screen.devicePixelRatio;
  return corner + scaled.toPoint();
}

}  // namespace

QPoint logicalFromHostPoint(QPoint host, const std::vector<ScreenScale>& screens) {
  if (screens.empty()) return host;
  for (const ScreenScale& screen : screens) {
    if (hostRect(screen).contains(host)) return throughScreen(host, screen);
  }
  return throughScreen(host, screens.front());
}

QPoint logicalFromHostPoint(QPoint host) {
  std::vector<ScreenScale> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    screens.push_back({screen->geometry(), screen->devicePixelRatio()});
  }
  return logicalFromHostPoint(host, screens);
}

}  // namespace noeda
