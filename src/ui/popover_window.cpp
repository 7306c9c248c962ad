#include "ui/popover_window.h"

#include <QtGui/qguiapplication_platform.h>

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>

#include "platform/x11/x11_popover_hints.h"
#include "runtime/log.h"
#include "ui/preferences_presenter.h"
#include "ui/ui_fonts.h"

namespace noeda::ui {
namespace {

const QUrl rootView(QStringLiteral("qrc:/qt-project.org/imports/Noeda/RootPopoverView.qml"));

// The top left corner that puts the popover centred under the point, moved
// inside the area as far as needed; a bottom panel's point thus ends up
// under the popover instead of above it.
QPoint placeUnder(QPoint near, QSize size, QRect area) {
  const int x = near.x() - size.width() / 2;
  const int y = near.y();
  return {std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width())),
          std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()))};
}

QRect availableAreaAt(QPoint point) {
  QScreen* screen = QGuiApplication::screenAt(point);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(QPoint(), PopoverWindow::contentSize);
}

}  // namespace

PopoverWindow::PopoverWindow(PreferencesPresenter& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences) {}

PopoverWindow::~PopoverWindow() = default;

bool PopoverWindow::isShown() const { return view_ && view_->isVisible(); }

void PopoverWindow::toggle(std::optional<QPoint> near) {
  if (isShown()) {
    view_->hide();
    return;
  }
  if (!view_) make();
  show(near.value_or(QCursor::pos()));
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
  view_->setInitialProperties(
      {{QStringLiteral("preferences"), QVariant::fromValue(&preferences_)}});
  view_->setSource(rootView);
  if (QQuickItem* root = view_->rootObject()) {
    connect(root, SIGNAL(onboardingComplete()), this, SIGNAL(onboardingComplete()));
  } else {
    for (const auto& error : view_->errors())
      debugLog("popover: " + error.toString().toStdString());
  }
  view_->installEventFilter(this);
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    x11_ = std::make_unique<X11PopoverHints>(x11->connection());
  }
}

void PopoverWindow::show(QPoint near) {
  view_->setPosition(placeUnder(near, contentSize, availableAreaAt(near)));
  const auto window = static_cast<std::uint32_t>(view_->winId());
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
