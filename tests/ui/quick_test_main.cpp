// Runs the QML tests of qml/ against the Noeda module, on the software
// scene graph with the program's fonts.
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <memory>

#include "quick_test_cards.h"
#include "quick_test_history.h"
#include "quick_test_settings.h"
#include "quick_test_today.h"
#include "ui/software_scene_graph.h"
#include "ui/ui_fonts.h"

Q_IMPORT_QML_PLUGIN(NoedaPlugin)

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    noeda::ui::useSoftwareSceneGraph();
    noeda::ui::loadFonts();
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    if (!settings_) settings_ = std::make_unique<noeda::test::QuickTestSettings>();
    if (!today_) today_ = std::make_unique<noeda::test::QuickTestToday>();
    if (!history_) history_ = std::make_unique<noeda::test::QuickTestHistory>();
    if (!cards_) cards_ = std::make_unique<noeda::test::QuickTestCards>();
    engine->rootContext()->setContextProperty(QStringLiteral("testSettings"), settings_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("testToday"), today_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("testHistory"), history_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("testCards"), cards_.get());
  }
  // The scheduler goes while the application still exists.
  void cleanupTestCase() {
    today_.reset();
    history_.reset();
    cards_.reset();
    settings_.reset();
  }

 private:
  std::unique_ptr<noeda::test::QuickTestSettings> settings_;
  std::unique_ptr<noeda::test::QuickTestToday> today_;
  std::unique_ptr<noeda::test::QuickTestHistory> history_;
  std::unique_ptr<noeda::test::QuickTestCards> cards_;
};

QUICK_TEST_MAIN_WITH_SETUP(noeda_ui, Setup)

#include "quick_test_main.moc"
