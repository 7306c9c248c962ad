#include "model/app_preferences.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/in_memory_defaults_store.h"

namespace noeda {
namespace {

namespace P = AppPreferences;

TEST(AppPreferences, KeysAreDistinctAndStartWithTheAppPrefix) {
  const std::vector<std::string_view> keys = {
      P::dailyTokenBaseline,  P::idleTimeoutMinutes,      P::menuBarStyle,
      P::hasLaunchedBefore,   P::proAlertEnabled,         P::proAlertThreshold,
      P::proTempAlertEnabled, P::proTempAlertThreshold,   P::proTempAlertMinutes,
      P::proEndOfDayEnabled,  P::proEndOfDayTime,         P::proDailyGoalEnabled,
      P::proDailyGoal,        P::notifThresholdFiredDate, P::notifHighTempFiredTime,
  };
  EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), keys.size());
  for (auto key : keys) EXPECT_TRUE(key.starts_with("noeda.")) << key;
  EXPECT_EQ(P::proDailyGoalEnabled, "noeda.pro.goalEnabled");
  EXPECT_EQ(P::notifHighTempFiredTime, "noeda.notif.highTempFiredTime");
}

// An integer setting: what each stored value reads as.
struct IntegerRule {
  const char* name;
  std::string_view key;
  std::function<double(const DefaultsStore&)> get;
  double whenMissing;
  double whenZero;
  double whenNegative;
  double whenOne;
  std::int64_t typical;
  double whenTypical;
};

std::vector<IntegerRule> integerRules() {
  auto wrap = [](auto getter) {
    return [getter](const DefaultsStore& s) { return static_cast<double>(getter(s)); };
  };
  return {
      {"dailyBaseline", P::dailyTokenBaseline, wrap(P::dailyBaseline), 25000, 25000, 25000, 1,
       40000, 40000},
      {"idleTimeout", P::idleTimeoutMinutes, P::idleTimeout, 180, 180, 180, 60, 10, 600},
      {"alertThreshold", P::proAlertThreshold, wrap(P::alertThreshold), 80, 80, 80, 1, 95, 95},
      {"tempAlertThreshold", P::proTempAlertThreshold, wrap(P::tempAlertThreshold), 85, 85, 85, 1,
       70, 70},
      {"tempAlertMinutes", P::proTempAlertMinutes, wrap(P::tempAlertMinutes), 20, 20, 20, 1, 45,
       45},
      {"dailyGoal", P::proDailyGoal, wrap(P::dailyGoal), 20000, 20000, 20000, 1, 30000, 30000},
  };
}

TEST(AppPreferences, IntegerSettingsReplaceMissingAndNonPositiveValuesByTheirDefault) {
  for (const auto& rule : integerRules()) {
    SCOPED_TRACE(rule.name);
    InMemoryDefaultsStore store;
    EXPECT_EQ(rule.get(store), rule.whenMissing);
    store.setInteger(0, rule.key);
    EXPECT_EQ(rule.get(store), rule.whenZero);
    store.setInteger(-5, rule.key);
    EXPECT_EQ(rule.get(store), rule.whenNegative);
    store.setInteger(1, rule.key);
    EXPECT_EQ(rule.get(store), rule.whenOne);
    store.setInteger(rule.typical, rule.key);
    EXPECT_EQ(rule.get(store), rule.whenTypical);
    // Nothing is cached: removing the value brings the default back.
    store.removeObjectForKey(rule.key);
    EXPECT_EQ(rule.get(store), rule.whenMissing);
  }
}

TEST(AppPreferences, IdleTimeoutIsMinutesTimesSixty) {
  InMemoryDefaultsStore store;
  for (std::int64_t minutes : {1, 3, 5, 10}) {
    store.setInteger(minutes, P::idleTimeoutMinutes);
    EXPECT_EQ(P::idleTimeout(store), minutes * 60.0);
  }
  // A value written as a double (a slider, another writer) reads truncated.
  store.setDouble(2.7, P::idleTimeoutMinutes);
  EXPECT_EQ(P::idleTimeout(store), 120.0);
  store.setDouble(0.5, P::idleTimeoutMinutes);
  EXPECT_EQ(P::idleTimeout(store), 180.0);
}

TEST(AppPreferences, EndOfDayTimeReplacesOnlyNonPositiveSeconds) {
  InMemoryDefaultsStore store;
  EXPECT_EQ(P::endOfDayTimeSeconds(store), 66600.0);
  const std::vector<std::pair<double, double>> cases = {
      {0.0, 66600.0}, {-30.0, 66600.0}, {1.0, 1.0}, {0.5, 0.5}, {75600.0, 75600.0}};
  for (auto [stored, expected] : cases) {
    store.setDouble(stored, P::proEndOfDayTime);
    EXPECT_EQ(P::endOfDayTimeSeconds(store), expected) << stored;
  }
  store.setInteger(3600, P::proEndOfDayTime);
  EXPECT_EQ(P::endOfDayTimeSeconds(store), 3600.0);
}

TEST(AppPreferences, BooleanSettingsReadFalseUntilSet) {
  const std::vector<std::pair<std::string_view, std::function<bool(const DefaultsStore&)>>> flags =
      {
          {P::hasLaunchedBefore, P::hasLaunched},
          {P::proAlertEnabled, P::proAlertIsEnabled},
          {P::proTempAlertEnabled, P::proTempAlertIsEnabled},
          {P::proEndOfDayEnabled, P::proEndOfDayIsEnabled},
          {P::proDailyGoalEnabled, P::proDailyGoalIsEnabled},
      };
  for (const auto& [key, get] : flags) {
    SCOPED_TRACE(key);
    InMemoryDefaultsStore store;
    EXPECT_FALSE(get(store));
    store.setBool(true, key);
    EXPECT_TRUE(get(store));
    store.setBool(false, key);
    EXPECT_FALSE(get(store));
  }
}

TEST(AppPreferences, GoalFlagUsesTheGoalEnabledKey) {
  InMemoryDefaultsStore store;
  store.setBool(true, "noeda.pro.dailyGoalEnabled");
  EXPECT_FALSE(P::proDailyGoalIsEnabled(store));
  store.setBool(true, "noeda.pro.goalEnabled");
  EXPECT_TRUE(P::proDailyGoalIsEnabled(store));
}

TEST(AppPreferences, MenuBarDisplayFallsBackToIconAndCount) {
  const std::vector<std::pair<std::optional<std::string>, MenuBarDisplay>> cases = {
      {std::nullopt, MenuBarDisplay::iconAndCount}, {"iconAndCount", MenuBarDisplay::iconAndCount},
      {"iconOnly", MenuBarDisplay::iconOnly},       {"countOnly", MenuBarDisplay::countOnly},
      {"icononly", MenuBarDisplay::iconAndCount},   {"", MenuBarDisplay::iconAndCount},
      {"2", MenuBarDisplay::iconAndCount},
  };
  for (const auto& [stored, expected] : cases) {
    InMemoryDefaultsStore store;
    if (stored) store.setString(*stored, P::menuBarStyle);
    EXPECT_EQ(P::menuBarDisplay(store), expected) << stored.value_or("(missing)");
  }
  InMemoryDefaultsStore store;
  store.setData("iconOnly", P::menuBarStyle);  // bytes are not a string
  EXPECT_EQ(P::menuBarDisplay(store), MenuBarDisplay::iconAndCount);
}

TEST(AppPreferences, AFreshStoreReadsEveryDefault) {
  InMemoryDefaultsStore store;
  EXPECT_EQ(P::dailyBaseline(store), 25000);
  EXPECT_EQ(P::idleTimeout(store), 180.0);
  EXPECT_EQ(P::menuBarDisplay(store), MenuBarDisplay::iconAndCount);
  EXPECT_FALSE(P::hasLaunched(store));
  EXPECT_FALSE(P::proAlertIsEnabled(store));
  EXPECT_EQ(P::alertThreshold(store), 80);
  EXPECT_FALSE(P::proTempAlertIsEnabled(store));
  EXPECT_EQ(P::tempAlertThreshold(store), 85);
  EXPECT_EQ(P::tempAlertMinutes(store), 20);
  EXPECT_FALSE(P::proEndOfDayIsEnabled(store));
  EXPECT_EQ(P::endOfDayTimeSeconds(store), 66600.0);
  EXPECT_FALSE(P::proDailyGoalIsEnabled(store));
  EXPECT_EQ(P::dailyGoal(store), 20000);
}

}  // namespace
}  // namespace noeda
