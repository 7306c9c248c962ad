#include "ui/preferences_window.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QQuickView>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <QVariantMap>

#include "runtime/log.h"
#include "ui/browser_connections_presenter.h"
#include "ui/login_item_presenter.h"
#include "ui/preferences_presenter.h"
#include "ui/ui_fonts.h"

namespace noeda::ui {
namespace {

const QUrl preferencesView(QStringLiteral("qrc:/qt-project.org/imports/Noeda/PreferencesView.qml"));

}  // namespace

PreferencesWindow::PreferencesWindow(PreferencesPresenter& preferences,
                                     LoginItemPresenter& loginItem, QObject* parent)
    : QObject(parent), preferences_(preferences), loginItem_(loginItem) {}

PreferencesWindow::~PreferencesWindow() = default;

void PreferencesWindow::make() {
  loadFonts();
  view_ = std::make_unique<QQuickView>();
  view_->setTitle(QStringLiteral("Noeda"));
  view_->setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  view_->setResizeMode(QQuickView::SizeRootObjectToView);
  view_->setMinimumSize(contentSize);
  view_->setMaximumSize(contentSize);
  view_->resize(contentSize);
  view_->setInitialProperties({{QStringLiteral("preferences"), QVariant::fromValue(&preferences_)},
                               {QStringLiteral("loginItem"), QVariant::fromValue(&loginItem_)},
                               {QStringLiteral("browsers"), QVariant::fromValue(browsers_)}});
  view_->setSource(preferencesView);
  for (const auto& error : view_->errors())
    debugLog("preferences: " + error.toString().toStdString());
  if (QScreen* screen = view_->screen()) {
    QRect frame(QPoint(), contentSize);
    frame.moveCenter(screen->availableGeometry().center());
    view_->setPosition(frame.topLeft());
  }
  auto* preferencesKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+,")), view_.get());
  connect(preferencesKey, &QShortcut::activated, this, &PreferencesWindow::preferencesRequested);
  auto* quitKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), view_.get());
  connect(quitKey, &QShortcut::activated, this, &PreferencesWindow::quitRequested);
}

void PreferencesWindow::show() {
  if (!view_) make();
  view_->show();
  view_->raise();
  view_->requestActivate();
}

}  // namespace noeda::ui
