#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <string>
#include <vector>

#include "model/token_type.h"
#include "tracking/work_mode.h"
#include "ui/today_values.h"

namespace noeda::test {

// Today's figures for the QML tests, as `testToday`: the presenters the
// cards take, over values a test sets as the store and the trackers would.
class QuickTestToday : public QObject {
  Q_OBJECT
  Q_PROPERTY(noeda::ui::DayStorePresenter* day READ day CONSTANT)
  Q_PROPERTY(noeda::ui::TrackersPresenter* trackers READ trackers CONSTANT)

 public:
  ui::DayStorePresenter* day() { return &values_.day; }
  ui::TrackersPresenter* trackers() { return &values_.trackers; }

  // Back to a fresh day.
  Q_INVOKABLE void reset() {
    values_.total = 0;
    values_.byType = TokensByType{};
    values_.velocity = 0;
    values_.app = "\u2014";
    values_.type = TokenType::input;
    values_.rate = 0;
    values_.mode = WorkMode::idle;
    values_.switches = 0;
    values_.project = "\u2014";
  }
  Q_INVOKABLE void setTotal(qint64 total) { values_.total = total; }
  // Counts by raw type name ("reasoning"); the others go to 0.
  Q_INVOKABLE void setTokens(const QVariantMap& counts) {
    TokensByType byType;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
      if (auto type = tokenTypeFromRawValue(it.key().toStdString()))
        byType[*type] = it.value().toLongLong();
    }
    values_.byType = byType;
  }
  Q_INVOKABLE void setVelocity(qint64 velocity) { values_.velocity = velocity; }
  Q_INVOKABLE void setActivity(const QString& app, const QString& type, qint64 rate) {
    values_.app = app.toStdString();
    if (auto parsed = tokenTypeFromRawValue(type.toStdString())) values_.type = *parsed;
    values_.rate = rate;
  }
  // By its label ("Deep Work").
  Q_INVOKABLE void setMode(const QString& label) {
    if (auto parsed = workModeFromRawValue(label.toStdString())) values_.mode = *parsed;
  }
  Q_INVOKABLE void setSwitches(qint64 switches) { values_.switches = switches; }
  Q_INVOKABLE void setProject(const QString& project) { values_.project = project.toStdString(); }

 private:
  ui::TodayValues values_;
};

}  // namespace noeda::test
