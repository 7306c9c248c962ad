#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

#include "ui/today_values.h"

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

  DayStorePresenter* day() { return &values_.day; }
  TrackersPresenter* trackers() { return &values_.trackers; }

 private:
  TodayValues values_;
};

}  // namespace noeda::ui
