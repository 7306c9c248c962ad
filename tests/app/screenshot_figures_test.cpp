// The demo's figures as the screenshots' views show them: the views made on
// a started delegate's services with the demo data set loaded, their texts
// read back from the items.
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>
#include <memory>

#include "alerts/update_site.h"
#include "app/app_delegate.h"
#include "app/dashboard_sources.h"
#include "app_delegate_test_env.h"
#include "model/app_preferences.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "store/day_store.h"
#include "support/scoped_environment.h"
#include "support/temporary_folder.h"

Q_IMPORT_QML_PLUGIN(NoedaPlugin)

namespace noeda {
namespace {

// Every text the item and those below it show.
void collectTexts(const QQuickItem* item, QStringList& texts) {
  const QVariant text = item->property("text");
  if (text.isValid() && !text.toString().isEmpty()) texts << text.toString();
  for (const QQuickItem* child : item->childItems()) collectTexts(child, texts);
}

class ScreenshotFiguresTest : public testing::Test {
 protected:
  void SetUp() override {
    if (QCoreApplication::instance() == nullptr) GTEST_SKIP() << test::whyNoDesktop();
    environment_.set("XDG_DATA_HOME", (folder_.path() / "data").c_str());
    environment_.set("HOME", (folder_.path() / "home").c_str());
    {
      SqliteDefaultsStore seed;
      seed.setString("https://127.0.0.1:9", updateSiteKey);  // nothing listens there
      seed.setBool(true, AppPreferences::hasLaunchedBefore);
      seed.setBool(true, AppPreferences::proDailyGoalEnabled);
      seed.setInteger(20000, AppPreferences::proDailyGoal);
    }
    delegate_ = std::make_unique<AppDelegate>();
    delegate_->store().loadDemoData();
    delegate_->applicationDidFinishLaunching();
    const QDeadlineTimer deadline(10000);
    while (!delegate_->store().historyIsCurrent() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(delegate_->store().historyIsCurrent());
    presenters_ = makeDashboard(*delegate_);
    ASSERT_TRUE(presenters_);
  }
  void TearDown() override {
    presenters_.reset();
    if (delegate_) delegate_->store().cleanupDemoData();
  }

  QStringList textsOf(const char* view) {
    QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/qt-project.org/imports/Noeda/") +
                                           QString::fromLatin1(view)));
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("presenters"), QVariant::fromValue(presenters_.get())}}));
    EXPECT_TRUE(root) << component.errorString().toStdString();
    QStringList texts;
    if (auto* item = qobject_cast<QQuickItem*>(root.get())) collectTexts(item, texts);
    return texts;
  }

  test::TemporaryFolder folder_;
  test::ScopedEnvironment environment_;
  std::unique_ptr<AppDelegate> delegate_;
  std::unique_ptr<ui::Dashboard> presenters_;
  QQmlEngine engine_;
};

TEST_F(ScreenshotFiguresTest, TheDemoDayReadsAsTheImagesShowIt) {
  const QStringList top = textsOf("ScreenshotTopView.qml");
  for (const char* expected : {"18.0k", "72%", "Near Limit", "88%", "High Flux"}) {
    EXPECT_TRUE(top.contains(QString::fromUtf8(expected)))
        << expected << " in " << top.join(" | ").toStdString();
  }
  const QStringList goal = textsOf("ScreenshotGoalView.qml");
  for (const char* expected : {"18.0k", "/ 20.0k", "89%", "Approaching goal"}) {
    EXPECT_TRUE(goal.contains(QString::fromUtf8(expected)))
        << expected << " in " << goal.join(" | ").toStdString();
  }
  const QStringList trends = textsOf("ScreenshotTrendsView.qml");
  EXPECT_TRUE(trends.contains(QString::fromUtf8("\u2191 42%"))) << trends.join(" | ").toStdString();
}

}  // namespace
}  // namespace noeda
