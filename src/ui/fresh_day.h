#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

#include "model/activity_session.h"
#include "model/in_memory_defaults_store.h"
#include "runtime/manual_scheduler.h"
#include "runtime/published.h"
#include "store/load_metrics.h"
#include "tracking/work_mode.h"
#include "ui/day_store_presenter.h"
#include "ui/trackers_presenter.h"

namespace noeda::ui {

// Presenters over the values of a day with nothing recorded yet, as the
// trackers start. A card given no presenter shows these, so its empty state
// comes from the same code as its figures. Nothing here ever changes.
class FreshDay : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(DayStorePresenter* day READ day CONSTANT)
  Q_PROPERTY(TrackersPresenter* trackers READ trackers CONSTANT)

 public:
  explicit FreshDay(QObject* parent = nullptr);
  ~FreshDay() override;

  DayStorePresenter* day() { return &day_; }
  TrackersPresenter* trackers() { return &trackers_; }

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
  DayStorePresenter day_;
  TrackersPresenter trackers_;
};

}  // namespace noeda::ui
