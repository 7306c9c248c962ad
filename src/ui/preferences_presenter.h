#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <string_view>

#include "model/defaults_store.h"
#include "runtime/scheduler.h"
#include "ui/defaults_change_relay.h"

namespace noeda::ui {

// The settings as the preferences window, the onboarding and the dashboard
// bind them: each key read live with its binding default (a stored value is
// shown as stored, even 0) and written straight back. A change by any
// writer, on any thread, is signalled on the main thread.
class PreferencesPresenter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the program")
  Q_PROPERTY(qint64 dailyTokenBaseline READ dailyTokenBaseline WRITE setDailyTokenBaseline NOTIFY
                 dailyTokenBaselineChanged)
  Q_PROPERTY(qint64 idleTimeoutMinutes READ idleTimeoutMinutes WRITE setIdleTimeoutMinutes NOTIFY
                 idleTimeoutMinutesChanged)
  Q_PROPERTY(
      QString menuBarStyle READ menuBarStyle WRITE setMenuBarStyle NOTIFY menuBarStyleChanged)
  Q_PROPERTY(bool hasLaunchedBefore READ hasLaunchedBefore WRITE setHasLaunchedBefore NOTIFY
                 hasLaunchedBeforeChanged)
  Q_PROPERTY(bool proAlertEnabled READ proAlertEnabled WRITE setProAlertEnabled NOTIFY
                 proAlertEnabledChanged)
  Q_PROPERTY(qint64 proAlertThreshold READ proAlertThreshold WRITE setProAlertThreshold NOTIFY
                 proAlertThresholdChanged)
  Q_PROPERTY(bool proTempAlertEnabled READ proTempAlertEnabled WRITE setProTempAlertEnabled NOTIFY
                 proTempAlertEnabledChanged)
  Q_PROPERTY(qint64 proTempAlertThreshold READ proTempAlertThreshold WRITE setProTempAlertThreshold
                 NOTIFY proTempAlertThresholdChanged)
  Q_PROPERTY(qint64 proTempAlertMinutes READ proTempAlertMinutes WRITE setProTempAlertMinutes NOTIFY
                 proTempAlertMinutesChanged)
  Q_PROPERTY(bool proEndOfDayEnabled READ proEndOfDayEnabled WRITE setProEndOfDayEnabled NOTIFY
                 proEndOfDayEnabledChanged)
  Q_PROPERTY(double proEndOfDayTime READ proEndOfDayTime WRITE setProEndOfDayTime NOTIFY
                 proEndOfDayTimeChanged)
  Q_PROPERTY(bool proDailyGoalEnabled READ proDailyGoalEnabled WRITE setProDailyGoalEnabled NOTIFY
                 proDailyGoalEnabledChanged)
  Q_PROPERTY(qint64 proDailyGoal READ proDailyGoal WRITE setProDailyGoal NOTIFY proDailyGoalChanged)

 public:
  // The store and the scheduler outlive the presenter.
  PreferencesPresenter(DefaultsStore& defaults, Scheduler& scheduler, QObject* parent = nullptr);

  qint64 dailyTokenBaseline() const;
  void setDailyTokenBaseline(qint64 value);
  qint64 idleTimeoutMinutes() const;
  void setIdleTimeoutMinutes(qint64 value);
  QString menuBarStyle() const;
  void setMenuBarStyle(const QString& value);
  bool hasLaunchedBefore() const;
  void setHasLaunchedBefore(bool value);
  bool proAlertEnabled() const;
  void setProAlertEnabled(bool value);
  qint64 proAlertThreshold() const;
  void setProAlertThreshold(qint64 value);
  bool proTempAlertEnabled() const;
  void setProTempAlertEnabled(bool value);
  qint64 proTempAlertThreshold() const;
  void setProTempAlertThreshold(qint64 value);
  qint64 proTempAlertMinutes() const;
  void setProTempAlertMinutes(qint64 value);
  bool proEndOfDayEnabled() const;
  void setProEndOfDayEnabled(bool value);
  double proEndOfDayTime() const;
  void setProEndOfDayTime(double value);
  bool proDailyGoalEnabled() const;
  void setProDailyGoalEnabled(bool value);
  qint64 proDailyGoal() const;
  void setProDailyGoal(qint64 value);

 signals:
  void dailyTokenBaselineChanged();
  void idleTimeoutMinutesChanged();
  void menuBarStyleChanged();
  void hasLaunchedBeforeChanged();
  void proAlertEnabledChanged();
  void proAlertThresholdChanged();
  void proTempAlertEnabledChanged();
  void proTempAlertThresholdChanged();
  void proTempAlertMinutesChanged();
  void proEndOfDayEnabledChanged();
  void proEndOfDayTimeChanged();
  void proDailyGoalEnabledChanged();
  void proDailyGoalChanged();

  // The user turned one of the three alert switches on: the program asks for
  // permission to show notifications.
  void notificationPermissionRequested();
  // The user picked a delivery time while the digest is on: the program
  // schedules the digest again with today's total.
  void endOfDayDigestRescheduleRequested();

 private:
  qint64 integer(std::string_view key, qint64 fallback) const;
  double real(std::string_view key, double fallback) const;
  void signalChange(std::string_view key);

  DefaultsStore& defaults_;
  DefaultsChangeRelay changes_;
};

}  // namespace noeda::ui
