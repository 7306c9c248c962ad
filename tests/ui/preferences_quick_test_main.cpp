// Runs the preferences window's QML tests against live presenters: the
// settings on an in-memory store, change signals on the Qt event loop, and
// a fake login item. Each test file gets fresh ones.
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <memory>

#include "model/in_memory_defaults_store.h"
#include "platform/qt/qt_scheduler.h"
#include "ui/browser_connections_presenter.h"
#include "ui/fake_browser_bridge.h"
#include "ui/fake_login_item.h"
#include "ui/fake_pasteboard.h"
#include "ui/login_item_presenter.h"
#include "ui/preferences_presenter.h"
#include "ui/software_scene_graph.h"
#include "ui/ui_fonts.h"

Q_IMPORT_QML_PLUGIN(NoedaPlugin)

namespace noeda::test {

// What a test file reaches as `fixture`, beside the presenters as `settings`,
// `launchAtLogin` and `browserConnections`: the store, the login item, the
// bridge and the pasteboard behind them.
class PreferencesFixture : public QObject {
  Q_OBJECT

 public:
  InMemoryDefaultsStore defaults;
  QtScheduler scheduler;
  FakeLoginItem loginItem;
  ui::PreferencesPresenter preferences{defaults, scheduler};
  ui::LoginItemPresenter loginItemPresenter{loginItem};
  FakeBrowserBridge bridge;
  FakePasteboard pasteboard;
  ui::BrowserConnectionsPresenter browsers{
      {{"Chromium", BrowserFamily::chromium, {"chromium"}, "chrome://extensions", false, "", ""},
       {"Firefox ESR", BrowserFamily::firefox, {"firefox-esr"}, "about:addons", true, "", ""}},
      bridge,
      pasteboard,
      {QStringLiteral("/usr/share/noeda/browser-extension"),
       QStringLiteral("/usr/share/noeda/browser-extension-firefox.xpi")}};

  Q_INVOKABLE bool hasKey(const QString& key) const { return defaults.hasKey(key.toStdString()); }
  Q_INVOKABLE void removeKey(const QString& key) { defaults.removeObjectForKey(key.toStdString()); }
  Q_INVOKABLE void failLoginItemChanges(const QString& reason) {
    loginItem.failure = reason.toStdString();
  }
  Q_INVOKABLE void connectBrowser(const QString& identity) {
    bridge.connected.insert(identity.toStdString());
  }
  Q_INVOKABLE QString lastCopied() const {
    return pasteboard.texts.empty() ? QString() : QString::fromStdString(pasteboard.texts.back());
  }
};

}  // namespace noeda::test

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    noeda::ui::useSoftwareSceneGraph();
    noeda::ui::loadFonts();
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    fixture_ = std::make_unique<noeda::test::PreferencesFixture>();
    engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("settings"), &fixture_->preferences);
    engine->rootContext()->setContextProperty(QStringLiteral("launchAtLogin"),
                                              &fixture_->loginItemPresenter);
    engine->rootContext()->setContextProperty(QStringLiteral("browserConnections"),
                                              &fixture_->browsers);
  }

 private:
  std::unique_ptr<noeda::test::PreferencesFixture> fixture_;
};

QUICK_TEST_MAIN_WITH_SETUP(noeda_ui_preferences, Setup)

#include "preferences_quick_test_main.moc"
