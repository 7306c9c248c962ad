#include "ui/preferences_presenter.h"

#include <array>
#include <utility>

#include "model/app_preferences.h"

namespace noeda::ui {
namespace {

namespace keys = AppPreferences;

using Signal = void (PreferencesPresenter::*)();

const std::array<std::pair<std::string_view, Signal>, 13> signalsByKey{{
    {keys::dailyTokenBaseline, &PreferencesPresenter::dailyTokenBaselineChanged},
    {keys::idleTimeoutMinutes, &PreferencesPresenter::idleTimeoutMinutesChanged},
    {keys::menuBarStyle, &PreferencesPresenter::menuBarStyleChanged},
    {keys::hasLaunchedBefore, &PreferencesPresenter::hasLaunchedBeforeChanged},
    {keys::proAlertEnabled, &PreferencesPresenter::proAlertEnabledChanged},
    {keys::proAlertThreshold, &PreferencesPresenter::proAlertThresholdChanged},
    {keys::proTempAlertEnabled, &PreferencesPresenter::proTempAlertEnabledChanged},
    {keys::proTempAlertThreshold, &PreferencesPresenter::proTempAlertThresholdChanged},
    {keys::proTempAlertMinutes, &PreferencesPresenter::proTempAlertMinutesChanged},
    {keys::proEndOfDayEnabled, &PreferencesPresenter::proEndOfDayEnabledChanged},
    {keys::proEndOfDayTime, &PreferencesPresenter::proEndOfDayTimeChanged},
    {keys::proDailyGoalEnabled, &PreferencesPresenter::proDailyGoalEnabledChanged},
    {keys::proDailyGoal, &PreferencesPresenter::proDailyGoalChanged},
}};

// The preferences window offers minutes; its binding starts at 3.
constexpr qint64 defaultIdleTimeoutMinutes = 3;
constexpr std::string_view defaultMenuBarStyle = "iconAndCount";

}  // namespace

PreferencesPresenter::PreferencesPresenter(DefaultsStore& defaults, Scheduler& scheduler,
                                           QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      changes_(defaults, scheduler, [this](std::string_view key) { signalChange(key); }) {}

qint64 PreferencesPresenter::integer(std::string_view key, qint64 fallback) const {
  return defaults_.hasKey(key) ? defaults_.integerForKey(key) : fallback;
}

double PreferencesPresenter::real(std::string_view key, double fallback) const {
  return defaults_.hasKey(key) ? defaults_.doubleForKey(key) : fallback;
}

void PreferencesPresenter::signalChange(std::string_view key) {
  for (const auto& [name, signal] : signalsByKey) {
    if (name == key) emit(this->*signal)();
  }
}

qint64 PreferencesPresenter::dailyTokenBaseline() const {
  return integer(keys::dailyTokenBaseline, keys::defaultDailyBaseline);
}
void PreferencesPresenter::setDailyTokenBaseline(qint64 value) {
  defaults_.setInteger(value, keys::dailyTokenBaseline);
}

qint64 PreferencesPresenter::idleTimeoutMinutes() const {
  return integer(keys::idleTimeoutMinutes, defaultIdleTimeoutMinutes);
}
void PreferencesPresenter::setIdleTimeoutMinutes(qint64 value) {
  defaults_.setInteger(value, keys::idleTimeoutMinutes);
}

QString PreferencesPresenter::menuBarStyle() const {
  const auto stored = defaults_.stringForKey(keys::menuBarStyle);
  return QString::fromStdString(stored ? *stored : std::string(defaultMenuBarStyle));
}
void PreferencesPresenter::setMenuBarStyle(const QString& value) {
  defaults_.setString(value.toStdString(), keys::menuBarStyle);
}

bool PreferencesPresenter::hasLaunchedBefore() const {
  return defaults_.boolForKey(keys::hasLaunchedBefore);
}
void PreferencesPresenter::setHasLaunchedBefore(bool value) {
  defaults_.setBool(value, keys::hasLaunchedBefore);
}

bool PreferencesPresenter::proAlertEnabled() const {
  return defaults_.boolForKey(keys::proAlertEnabled);
}
void PreferencesPresenter::setProAlertEnabled(bool value) {
  const bool wasOn = proAlertEnabled();
  defaults_.setBool(value, keys::proAlertEnabled);
  if (value && !wasOn) emit notificationPermissionRequested();
}

qint64 PreferencesPresenter::proAlertThreshold() const {
  return integer(keys::proAlertThreshold, keys::defaultAlertThreshold);
}
void PreferencesPresenter::setProAlertThreshold(qint64 value) {
  defaults_.setInteger(value, keys::proAlertThreshold);
}

bool PreferencesPresenter::proTempAlertEnabled() const {
  return defaults_.boolForKey(keys::proTempAlertEnabled);
}
void PreferencesPresenter::setProTempAlertEnabled(bool value) {
  const bool wasOn = proTempAlertEnabled();
  defaults_.setBool(value, keys::proTempAlertEnabled);
  if (value && !wasOn) emit notificationPermissionRequested();
}

qint64 PreferencesPresenter::proTempAlertThreshold() const {
  return integer(keys::proTempAlertThreshold, keys::defaultTempAlertThreshold);
}
void PreferencesPresenter::setProTempAlertThreshold(qint64 value) {
  defaults_.setInteger(value, keys::proTempAlertThreshold);
}

qint64 PreferencesPresenter::proTempAlertMinutes() const {
  return integer(keys::proTempAlertMinutes, keys::defaultTempAlertMinutes);
}
void PreferencesPresenter::setProTempAlertMinutes(qint64 value) {
  defaults_.setInteger(value, keys::proTempAlertMinutes);
}

bool PreferencesPresenter::proEndOfDayEnabled() const {
  return defaults_.boolForKey(keys::proEndOfDayEnabled);
}
void PreferencesPresenter::setProEndOfDayEnabled(bool value) {
  const bool wasOn = proEndOfDayEnabled();
  defaults_.setBool(value, keys::proEndOfDayEnabled);
  if (value && !wasOn) emit notificationPermissionRequested();
}

double PreferencesPresenter::proEndOfDayTime() const {
  return real(keys::proEndOfDayTime, keys::defaultEndOfDayTimeSeconds);
}
void PreferencesPresenter::setProEndOfDayTime(double value) {
  defaults_.setDouble(value, keys::proEndOfDayTime);
  if (proEndOfDayEnabled()) emit endOfDayDigestRescheduleRequested();
}

bool PreferencesPresenter::proDailyGoalEnabled() const {
  return defaults_.boolForKey(keys::proDailyGoalEnabled);
}
void PreferencesPresenter::setProDailyGoalEnabled(bool value) {
  defaults_.setBool(value, keys::proDailyGoalEnabled);
}

qint64 PreferencesPresenter::proDailyGoal() const {
  return integer(keys::proDailyGoal, keys::defaultDailyGoal);
}
void PreferencesPresenter::setProDailyGoal(qint64 value) {
  defaults_.setInteger(value, keys::proDailyGoal);
}

}  // namespace noeda::ui
