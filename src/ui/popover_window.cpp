#include "ui/popover_window.h"

#include <QtGui/qguiapplication_platform.h>
#include <malloc.h>

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <utility>

#include "platform/x11/x11_popover_hints.h"
#include "runtime/log.h"
#include "ui/browser_connections_presenter.h"
#include "ui/dashboard.h"
#include "ui/preferences_presenter.h"
#include "ui/ui_fonts.h"

namespace noeda::ui {
namespace {

const QUrl rootView(QStringLiteral("qrc:/qt-project.org/imports/Noeda/RootPopoverView.qml"));

// A toggle this soon after the popover closed on losing the focus comes
// from the same click: the panel item's, whose press took the focus and
// whose activation follows over the bus.
constexpr auto sameClick = std::chrono::milliseconds(500);

bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// The top left corner that puts the popover centred under the point, moved
// inside the area as far as needed; a bottom panel's point thus ends up
// under the popover instead of above it.
QPoint placeUnder(QPoint near, QSize size, QRect area) {
  const int x = near.x() - size.width() / 2;
  const int y = near.y();
  return {std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width())),
          std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()))};
}

// Without the item's point (the menu's Dashboard entry, a second start) the
// popover goes against the screen edge nearest the pointer, at its x: the
// menu it was chosen from hangs from the item.
QPoint nearestEdge(QPoint pointer, QRect area) {
  return {pointer.x(), pointer.y() < area.center().y() ? area.top() : area.bottom() + 1};
}

QRect availableAreaAt(QPoint point) {
  QScreen* screen = QGuiApplication::screenAt(point);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(QPoint(), PopoverWindow::contentSize);
}

}  // namespace

PopoverWindow::PopoverWindow(PreferencesPresenter& preferences, DashboardFactory makeDashboard,
                             QObject* parent)
    : QObject(parent), preferences_(preferences), makeDashboard_(std::move(makeDashboard)) {}

PopoverWindow::~PopoverWindow() = default;

bool PopoverWindow::isShown() const { return view_ && view_->isVisible(); }

void PopoverWindow::toggle(std::optional<QPoint> near) {
  if (isShown()) {
    close();
    return;
  }
  if (deactivatedAt_) {
    const bool sameClickClosedIt = std::chrono::steady_clock::now() - *deactivatedAt_ < sameClick;
    deactivatedAt_.reset();
    if (sameClickClosedIt) return;
  }
  if (!near) {
    const QPoint pointer = QCursor::pos();
    near = nearestEdge(pointer, availableAreaAt(pointer));
  }
  make();
  show(*near);
}

// A closed popover lets its window and QML engine go: they hold megabytes
// all day for a view that is made again in some 40 ms.
void PopoverWindow::close() {
  view_->hide();
  QQuickView* closed = view_.release();
  // What the view freed goes back to the system, not only to the heap.
  // Once its children (the engine, the presenters) have gone too: they go
  // after the window announces its end.
  connect(closed, &QObject::destroyed, [] { QTimer::singleShot(0, [] { malloc_trim(0); }); });
  closed->deleteLater();
}

void PopoverWindow::make() {
  loadFonts();
  view_ = std::make_unique<QQuickView>();
  view_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  view_->setTitle(QStringLiteral("Noeda"));
  view_->setResizeMode(QQuickView::SizeRootObjectToView);
  view_->setMinimumSize(contentSize);
  view_->setMaximumSize(contentSize);
  view_->resize(contentSize);
  // A child of the window: QML lets go of it before it goes.
  Dashboard* dashboard = makeDashboard_ ? makeDashboard_().release() : nullptr;
  if (dashboard) dashboard->setParent(view_.get());
  view_->setInitialProperties({{QStringLiteral("preferences"), QVariant::fromValue(&preferences_)},
                               {QStringLiteral("presenters"), QVariant::fromValue(dashboard)},
                               {QStringLiteral("browsers"), QVariant::fromValue(browsers_)}});
  view_->setSource(rootView);
  if (QQuickItem* root = view_->rootObject()) {
    connect(root, SIGNAL(onboardingComplete()), this, SIGNAL(onboardingComplete()));
  } else {
    for (const auto& error : view_->errors())
      debugLog("popover: " + error.toString().toStdString());
  }
  view_->installEventFilter(this);
  if (onWayland()) closeWhenDeactivated();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && !x11_) x11_ = std::make_unique<X11PopoverHints>(x11->connection());
}

// Closed later, not in the window's own signal: the window goes with it.
void PopoverWindow::closeWhenDeactivated() {
  QQuickView* view = view_.get();
  connect(view, &QWindow::activeChanged, this, [this, view] {
    if (view != view_.get() || view->isActive() || !view->isVisible()) return;
    QTimer::singleShot(0, this, [this, view] {
      if (view != view_.get() || view->isActive() || !isShown()) return;
      deactivatedAt_ = std::chrono::steady_clock::now();
      close();
    });
  });
}

void PopoverWindow::show(QPoint near) {
  view_->setPosition(placeUnder(near, contentSize, availableAreaAt(near)));
  // Only X11 has the window ids the hints take.
  const auto window = x11_ ? static_cast<std::uint32_t>(view_->winId()) : 0;
  if (x11_) x11_->skipTaskbarAndPagerBeforeMapping(window);
  view_->show();
  view_->raise();
  if (x11_) {
    x11_->skipTaskbarAndPagerAfterMapping(window);
    x11_->activate(window);
  } else {
    view_->requestActivate();
  }
}

bool PopoverWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_.get() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::ControlModifier) {
      if (key->key() == Qt::Key_Comma) {
        emit preferencesRequested();
        return true;
      }
      if (key->key() == Qt::Key_Q) {
        emit quitRequested();
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace noeda::ui
