// The module that holds the views: the QML module "Noeda" and the windows,
// wired to the program's services. Its references to the program's code
// resolve against the executable, which exports its symbols, so the core
// exists once in the process.
#include <QtQml/qqmlextensionplugin.h>

#include <QObject>
#include <memory>
#include <string>

#include "alerts/notification_manager.h"
#include "app/app_delegate.h"
#include "app/dashboard_sources.h"
#include "app/program_files.h"
#include "app/shell_views.h"
#include "app/status_menu.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "store/day_store.h"
#include "ui/appearance.h"
#include "ui/browser_connections_presenter.h"
#include "ui/dashboard.h"
#include "ui/login_item_presenter.h"
#include "ui/offscreen_render.h"
#include "ui/popover_window.h"
#include "ui/preferences_presenter.h"
#include "ui/preferences_window.h"
#include "ui/software_scene_graph.h"

Q_IMPORT_QML_PLUGIN(NoedaPlugin)

namespace noeda {
namespace {

// The presenters and the windows that show them. Members go in reverse
// order: the windows before what they show. Each window and its QML engine
// are made on its first use.
class Windows final : public ShellViews {
 public:
  Windows(AppDelegate& delegate, LoginItem& loginItem)
      : preferences_(delegate.defaults(), delegate.scheduler()),
        login_(loginItem),
        browsers_(delegate.browsers(), delegate.browserBridge(), delegate.pasteboard(),
                  extensionFiles()),
        popover_(preferences_, [&delegate] { return makeDashboard(delegate); }),
        preferencesWindow_(preferences_, login_) {
    popover_.setBrowserConnections(&browsers_);
    preferencesWindow_.setBrowserConnections(&browsers_);
    wire(delegate);
  }

  void togglePopover(std::optional<ScreenPoint> at) override {
    popover_.toggle(at ? std::optional<QPoint>(QPoint(at->x, at->y)) : std::nullopt);
  }
  void showPreferences() override { preferencesWindow_.show(); }

 private:
  static ui::ExtensionFiles extensionFiles() {
    return {QString::fromStdString(programDataFile("browser-extension")),
            QString::fromStdString(programDataFile("browser-extension-firefox.xpi"))};
  }

  void wire(AppDelegate& delegate) {
    QObject::connect(&popover_, &ui::PopoverWindow::onboardingComplete, &delegate,
                     &AppDelegate::noedaOnboardingComplete);
    // Both windows take Ctrl+, and Ctrl+Q, as the menu shows them.
    const auto showPreferences = [&delegate] { delegate.showPreferences(); };
    const auto quit = [&delegate] { delegate.handleMenuEntry(std::string(StatusMenuID::quit)); };
    QObject::connect(&popover_, &ui::PopoverWindow::preferencesRequested, &delegate,
                     showPreferences);
    QObject::connect(&popover_, &ui::PopoverWindow::quitRequested, &delegate, quit);
    QObject::connect(&preferencesWindow_, &ui::PreferencesWindow::preferencesRequested, &delegate,
                     showPreferences);
    QObject::connect(&preferencesWindow_, &ui::PreferencesWindow::quitRequested, &delegate, quit);
    QObject::connect(&preferences_, &ui::PreferencesPresenter::notificationPermissionRequested,
                     &delegate,
                     [&delegate] { delegate.notifications().requestPermission([](bool) {}); });
    QObject::connect(
        &preferences_, &ui::PreferencesPresenter::endOfDayDigestRescheduleRequested, &delegate,
        [&delegate] {
          delegate.notifications().scheduleEndOfDayDigest(delegate.store().totalWeighted.get());
        });
  }

  ui::PreferencesPresenter preferences_;
  ui::LoginItemPresenter login_;
  ui::BrowserConnectionsPresenter browsers_;
  ui::PopoverWindow popover_;
  ui::PreferencesWindow preferencesWindow_;
};

const char* screenshotFile(ScreenshotView view) {
  switch (view) {
    case ScreenshotView::top:
      return "ScreenshotTopView.qml";
    case ScreenshotView::bottom:
      return "ScreenshotBottomView.qml";
    case ScreenshotView::trends:
      return "ScreenshotTrendsView.qml";
    case ScreenshotView::goal:
      return "ScreenshotGoalView.qml";
    case ScreenshotView::exports:
      return "ScreenshotExportView.qml";
  }
  return "";
}

// The composite views on the program's services, each with presenters of
// its own, in the appearance asked for.
class Screenshots final : public ScreenshotRenderer {
 public:
  explicit Screenshots(AppDelegate& delegate) : delegate_(delegate) {}
  ~Screenshots() override {
    ui::Appearance::instance().setChoice(ui::Appearance::Choice::followDesktop);
  }

  QImage render(ScreenshotView view, bool dark) override {
    ui::Appearance::instance().setChoice(dark ? ui::Appearance::Choice::dark
                                              : ui::Appearance::Choice::light);
    const std::unique_ptr<ui::Dashboard> presenters = makeDashboard(delegate_);
    const QUrl file(QStringLiteral("qrc:/qt-project.org/imports/Noeda/") +
                    QString::fromLatin1(screenshotFile(view)));
    return ui::renderOffscreen(
        file, {{QStringLiteral("presenters"), QVariant::fromValue(presenters.get())}}, 380, 200);
  }

 private:
  AppDelegate& delegate_;
};

}  // namespace
}  // namespace noeda

extern "C" __attribute__((visibility("default"))) noeda::ShellViews* noedaMakeShellViews(
    noeda::AppDelegate& delegate, noeda::LoginItem& loginItem) {
  // Before the first Qt Quick window: the views draw without a GPU, in far
  // less memory.
  noeda::ui::useSoftwareSceneGraph();
  noeda::ui::Appearance::instance().followDesktop();
  return new noeda::Windows(delegate, loginItem);
}

extern "C" __attribute__((visibility("default"))) noeda::ScreenshotRenderer*
noedaMakeScreenshotRenderer(noeda::AppDelegate& delegate) {
  noeda::ui::useSoftwareSceneGraph();
  return new noeda::Screenshots(delegate);
}
