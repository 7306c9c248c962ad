#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <string>
#include <vector>

#include "model/in_memory_defaults_store.h"
#include "runtime/manual_scheduler.h"
#include "runtime/published.h"
#include "store/load_metrics.h"
#include "tracking/work_mode.h"
#include "ui/day_store_presenter.h"
#include "ui/trackers_presenter.h"

namespace noeda::test {

// Today's figures for the QML tests, as `testToday`: the presenters the
// cards take, over values a test sets as the store and the trackers would.
class QuickTestToday : public QObject {
  Q_OBJECT
  Q_PROPERTY(noeda::ui::DayStorePresenter* day READ day CONSTANT)
  Q_PROPERTY(noeda::ui::TrackersPresenter* trackers READ trackers CONSTANT)

 public:
  ui::DayStorePresenter* day() { return &day_; }
  ui::TrackersPresenter* trackers() { return &trackers_; }

  // Back to a fresh day.
  Q_INVOKABLE void reset() {
    total_ = 0;
    byType_ = TokensByType{};
    velocity_ = 0;
    app_ = "\u2014";
    type_ = TokenType::input;
    rate_ = 0;
    mode_ = WorkMode::idle;
    switches_ = 0;
    project_ = "\u2014";
  }
  Q_INVOKABLE void setTotal(qint64 total) { total_ = total; }
  // Counts by raw type name ("reasoning"); the others go to 0.
  Q_INVOKABLE void setTokens(const QVariantMap& counts) {
    TokensByType byType;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
      if (auto type = tokenTypeFromRawValue(it.key().toStdString()))
        byType[*type] = it.value().toLongLong();
    }
    byType_ = byType;
  }
  Q_INVOKABLE void setVelocity(qint64 velocity) { velocity_ = velocity; }
  Q_INVOKABLE void setActivity(const QString& app, const QString& type, qint64 rate) {
    app_ = app.toStdString();
    if (auto parsed = tokenTypeFromRawValue(type.toStdString())) type_ = *parsed;
    rate_ = rate;
  }
  // By its label ("Deep Work").
  Q_INVOKABLE void setMode(const QString& label) {
    if (auto parsed = workModeFromRawValue(label.toStdString())) mode_ = *parsed;
  }
  Q_INVOKABLE void setSwitches(qint64 switches) { switches_ = switches; }
  Q_INVOKABLE void setProject(const QString& project) { project_ = project.toStdString(); }

 private:
  ManualScheduler scheduler_{TimePoint{}};
  InMemoryDefaultsStore defaults_;
  Published<std::int64_t> total_{0};
  Published<TokensByType> byType_;
  Published<std::vector<ActivitySession>> sessions_;
  Published<std::int64_t> velocity_{0};
  Published<std::string> app_{"\u2014"};
  Published<TokenType> type_{TokenType::input};
  Published<std::int64_t> rate_{0};
  Published<WorkMode> mode_{WorkMode::idle};
  Published<std::int64_t> switches_{0};
  Published<std::string> project_{"\u2014"};
  ui::DayStorePresenter day_{{total_, byType_, sessions_, velocity_}, defaults_, scheduler_};
  ui::TrackersPresenter trackers_{{app_, type_, rate_, mode_, switches_, project_}};
};

}  // namespace noeda::test
