#pragma once

#include <cstdint>
#include <string_view>

#include "model/defaults_store.h"
#include "model/menu_bar_display.h"

namespace noeda {

// The user's settings: their keys in the defaults store and a typed getter for
// each one other parts read. Getters read the store on every call, so a change
// by any writer shows at once, and replace a missing or non-positive value by
// the setting's default.
namespace AppPreferences {

inline constexpr std::string_view dailyTokenBaseline = "noeda.dailyTokenBaseline";
inline constexpr std::string_view idleTimeoutMinutes = "noeda.idleTimeoutMinutes";
inline constexpr std::string_view menuBarStyle = "noeda.menuBarStyle";
inline constexpr std::string_view hasLaunchedBefore = "noeda.hasLaunchedBefore";
inline constexpr std::string_view proAlertEnabled = "noeda.pro.alertEnabled";
inline constexpr std::string_view proAlertThreshold = "noeda.pro.alertThreshold";
inline constexpr std::string_view proTempAlertEnabled = "noeda.pro.tempAlertEnabled";
inline constexpr std::string_view proTempAlertThreshold = "noeda.pro.tempAlertThreshold";
inline constexpr std::string_view proTempAlertMinutes = "noeda.pro.tempAlertMinutes";
inline constexpr std::string_view proEndOfDayEnabled = "noeda.pro.endOfDayEnabled";
inline constexpr std::string_view proEndOfDayTime = "noeda.pro.endOfDayTime";
// The stored key predates the constant's name; existing settings use it.
inline constexpr std::string_view proDailyGoalEnabled = "noeda.pro.goalEnabled";
inline constexpr std::string_view proDailyGoal = "noeda.pro.dailyGoal";
inline constexpr std::string_view notifThresholdFiredDate = "noeda.notif.thresholdFiredDate";
inline constexpr std::string_view notifHighTempFiredTime = "noeda.notif.highTempFiredTime";

inline constexpr std::int64_t defaultDailyBaseline = 25000;
inline constexpr double defaultIdleTimeoutSeconds = 180.0;
inline constexpr std::int64_t defaultAlertThreshold = 80;
inline constexpr std::int64_t defaultTempAlertThreshold = 85;
inline constexpr std::int64_t defaultTempAlertMinutes = 20;
inline constexpr double defaultEndOfDayTimeSeconds = 66600.0;  // 18:30
inline constexpr std::int64_t defaultDailyGoal = 20000;

std::int64_t dailyBaseline(const DefaultsStore& store);
// Seconds without input after which tracking pauses.
double idleTimeout(const DefaultsStore& store);
MenuBarDisplay menuBarDisplay(const DefaultsStore& store);
bool hasLaunched(const DefaultsStore& store);
bool proAlertIsEnabled(const DefaultsStore& store);
// Percent of the daily baseline.
std::int64_t alertThreshold(const DefaultsStore& store);
bool proTempAlertIsEnabled(const DefaultsStore& store);
// Percent on the temperature scale.
std::int64_t tempAlertThreshold(const DefaultsStore& store);
std::int64_t tempAlertMinutes(const DefaultsStore& store);
bool proEndOfDayIsEnabled(const DefaultsStore& store);
// Seconds after local midnight.
double endOfDayTimeSeconds(const DefaultsStore& store);
bool proDailyGoalIsEnabled(const DefaultsStore& store);
std::int64_t dailyGoal(const DefaultsStore& store);

}  // namespace AppPreferences

}  // namespace noeda
