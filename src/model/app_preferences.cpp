#include "model/app_preferences.h"

#include <string>

namespace noeda::AppPreferences {

namespace {

std::int64_t positiveOr(const DefaultsStore& store, std::string_view key, std::int64_t fallback) {
  const std::int64_t value = store.integerForKey(key);
  return value > 0 ? value : fallback;
}

}  // namespace

std::int64_t dailyBaseline(const DefaultsStore& store) {
  return positiveOr(store, dailyTokenBaseline, defaultDailyBaseline);
}

double idleTimeout(const DefaultsStore& store) {
  const std::int64_t minutes = store.integerForKey(idleTimeoutMinutes);
  if (minutes < 1) return defaultIdleTimeoutSeconds;
  // Multiplied as a double so an absurd stored value cannot overflow.
  return static_cast<double>(minutes) * 60.0;
}

MenuBarDisplay menuBarDisplay(const DefaultsStore& store) {
  const std::string raw = store.stringForKey(menuBarStyle).value_or(std::string());
  return menuBarDisplayFromRawValue(raw).value_or(MenuBarDisplay::iconAndCount);
}

bool hasLaunched(const DefaultsStore& store) { return store.boolForKey(hasLaunchedBefore); }

bool proAlertIsEnabled(const DefaultsStore& store) { return store.boolForKey(proAlertEnabled); }

std::int64_t alertThreshold(const DefaultsStore& store) {
  return positiveOr(store, proAlertThreshold, defaultAlertThreshold);
}

bool proTempAlertIsEnabled(const DefaultsStore& store) {
  return store.boolForKey(proTempAlertEnabled);
}

std::int64_t tempAlertThreshold(const DefaultsStore& store) {
  return positiveOr(store, proTempAlertThreshold, defaultTempAlertThreshold);
}

std::int64_t tempAlertMinutes(const DefaultsStore& store) {
  return positiveOr(store, proTempAlertMinutes, defaultTempAlertMinutes);
}

bool proEndOfDayIsEnabled(const DefaultsStore& store) {
  return store.boolForKey(proEndOfDayEnabled);
}

double endOfDayTimeSeconds(const DefaultsStore& store) {
  const double value = store.doubleForKey(proEndOfDayTime);
  return value > 0.0 ? value : defaultEndOfDayTimeSeconds;
}

bool proDailyGoalIsEnabled(const DefaultsStore& store) {
  return store.boolForKey(proDailyGoalEnabled);
}

std::int64_t dailyGoal(const DefaultsStore& store) {
  return positiveOr(store, proDailyGoal, defaultDailyGoal);
}

}  // namespace noeda::AppPreferences
