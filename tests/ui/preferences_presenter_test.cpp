#include "ui/preferences_presenter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVariant>
#include <thread>

#include "model/app_preferences.h"
#include "model/in_memory_defaults_store.h"
#include "runtime/manual_scheduler.h"

namespace noeda::ui {
namespace {

namespace keys = AppPreferences;

struct Setting {
  const char* property;
  std::string_view key;
  QVariant bindingDefault;
  QVariant written;
};

// Every setting the preferences window binds, with the default its binding
// shows on a fresh store and a value the user could pick.
const Setting settings[] = {
    {"dailyTokenBaseline", keys::dailyTokenBaseline, qint64{25000}, qint64{30000}},
    {"idleTimeoutMinutes", keys::idleTimeoutMinutes, qint64{3}, qint64{10}},
    {"menuBarStyle", keys::menuBarStyle, QStringLiteral("iconAndCount"),
     QStringLiteral("countOnly")},
    {"hasLaunchedBefore", keys::hasLaunchedBefore, false, true},
    {"proAlertEnabled", keys::proAlertEnabled, false, true},
    {"proAlertThreshold", keys::proAlertThreshold, qint64{80}, qint64{95}},
    {"proTempAlertEnabled", keys::proTempAlertEnabled, false, true},
    {"proTempAlertThreshold", keys::proTempAlertThreshold, qint64{85}, qint64{70}},
    {"proTempAlertMinutes", keys::proTempAlertMinutes, qint64{20}, qint64{5}},
    {"proEndOfDayEnabled", keys::proEndOfDayEnabled, false, true},
    {"proEndOfDayTime", keys::proEndOfDayTime, 66600.0, 27900.0},
    {"proDailyGoalEnabled", keys::proDailyGoalEnabled, false, true},
    {"proDailyGoal", keys::proDailyGoal, qint64{20000}, qint64{5000}},
};

class PreferencesPresenterTest : public ::testing::Test {
 protected:
  ManualScheduler scheduler{TimePoint{}};
  InMemoryDefaultsStore defaults;
  PreferencesPresenter presenter{defaults, scheduler};
};

TEST_F(PreferencesPresenterTest, AFreshStoreShowsTheBindingDefaults) {
  for (const auto& setting : settings) {
    EXPECT_EQ(presenter.property(setting.property), setting.bindingDefault) << setting.property;
  }
}

TEST_F(PreferencesPresenterTest, AWriteLandsUnderItsKeyAndSignalsOnTheMainQueue) {
  for (const auto& setting : settings) {
    const int signalIndex =
        presenter.metaObject()
            ->property(presenter.metaObject()->indexOfProperty(setting.property))
            .notifySignalIndex();
    QSignalSpy changed(&presenter, presenter.metaObject()->method(signalIndex));
    QSignalSpy baselineChanged(&presenter, &PreferencesPresenter::dailyTokenBaselineChanged);

    ASSERT_TRUE(presenter.setProperty(setting.property, setting.written)) << setting.property;
    EXPECT_TRUE(defaults.hasKey(setting.key)) << setting.property;
    EXPECT_EQ(changed.count(), 0) << "signalled before the main queue ran: " << setting.property;
    scheduler.runUntilIdle();
    EXPECT_EQ(changed.count(), 1) << setting.property;
    if (setting.key != keys::dailyTokenBaseline) {
      EXPECT_EQ(baselineChanged.count(), 0) << setting.property;
    }
    EXPECT_EQ(presenter.property(setting.property), setting.written) << setting.property;
  }
}

// The bindings show what is stored; only the core's getters apply their
// rules for values of 0 or less.
TEST_F(PreferencesPresenterTest, AStoredZeroReadsAsZero) {
  defaults.setInteger(0, keys::dailyTokenBaseline);
  defaults.setDouble(0.0, keys::proEndOfDayTime);
  EXPECT_EQ(presenter.dailyTokenBaseline(), 0);
  EXPECT_EQ(presenter.proEndOfDayTime(), 0.0);
  EXPECT_EQ(keys::dailyBaseline(defaults), 25000);
}

TEST_F(PreferencesPresenterTest, AWriteFromAnotherThreadIsSignalledOnTheMainThread) {
  QSignalSpy changed(&presenter, &PreferencesPresenter::proDailyGoalChanged);
  std::thread writer([this] { defaults.setInteger(40000, keys::proDailyGoal); });
  writer.join();
  EXPECT_EQ(changed.count(), 0);
  scheduler.runUntilIdle();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(presenter.proDailyGoal(), 40000);
}

TEST(PreferencesPresenter, ChangesQueuedBeforeItsEndAreDropped) {
  ManualScheduler scheduler{TimePoint{}};
  InMemoryDefaultsStore defaults;
  {
    PreferencesPresenter presenter(defaults, scheduler);
    defaults.setBool(true, keys::hasLaunchedBefore);
  }
  scheduler.runUntilIdle();  // would reach a destroyed presenter
  defaults.setBool(false, keys::hasLaunchedBefore);
  scheduler.runUntilIdle();
}

}  // namespace
}  // namespace noeda::ui
