#include <gtest/gtest.h>

#include <QSignalSpy>

#include "model/app_preferences.h"
#include "model/in_memory_defaults_store.h"
#include "runtime/manual_scheduler.h"
#include "ui/preferences_presenter.h"

namespace noeda::ui {
namespace {

namespace keys = AppPreferences;

class PreferencesEffectsTest : public ::testing::Test {
 protected:
  ManualScheduler scheduler{TimePoint{}};
  InMemoryDefaultsStore defaults;
  PreferencesPresenter presenter{defaults, scheduler};
  QSignalSpy permission{&presenter, &PreferencesPresenter::notificationPermissionRequested};
  QSignalSpy reschedule{&presenter, &PreferencesPresenter::endOfDayDigestRescheduleRequested};
};

TEST_F(PreferencesEffectsTest, OnlyTurningAnAlertSwitchOnAsksForPermission) {
  const char* alertSwitches[] = {"proAlertEnabled", "proTempAlertEnabled", "proEndOfDayEnabled"};
  for (const char* name : alertSwitches) {
    permission.clear();
    presenter.setProperty(name, true);
    EXPECT_EQ(permission.count(), 1) << "off to on: " << name;
    presenter.setProperty(name, true);
    EXPECT_EQ(permission.count(), 1) << "on to on: " << name;
    presenter.setProperty(name, false);
    EXPECT_EQ(permission.count(), 1) << "on to off: " << name;
  }
  presenter.setProDailyGoalEnabled(true);
  EXPECT_EQ(permission.count(), 1) << "the goal is no alert";
}

TEST_F(PreferencesEffectsTest, APickedDeliveryTimeReschedulesOnlyWhileTheDigestIsOn) {
  presenter.setProEndOfDayTime(27900.0);
  EXPECT_EQ(reschedule.count(), 0);

  presenter.setProEndOfDayEnabled(true);
  EXPECT_EQ(reschedule.count(), 0) << "the switch alone reschedules nothing";
  presenter.setProEndOfDayTime(30600.0);
  ASSERT_EQ(reschedule.count(), 1);
  // The receiver reads the new time at once, before any change signal.
  EXPECT_EQ(keys::endOfDayTimeSeconds(defaults), 30600.0);
}

TEST_F(PreferencesEffectsTest, AWriteByAnotherWriterHasNoEffect) {
  defaults.setBool(true, keys::proEndOfDayEnabled);
  defaults.setDouble(27900.0, keys::proEndOfDayTime);
  scheduler.runUntilIdle();
  EXPECT_EQ(permission.count(), 0);
  EXPECT_EQ(reschedule.count(), 0);
}

}  // namespace
}  // namespace noeda::ui
