#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

#include "ui/day_store_presenter.h"
#include "ui/export_presenter.h"
#include "ui/goal_presenter.h"
#include "ui/history_presenter.h"
#include "ui/trackers_presenter.h"
#include "ui/update_presenter.h"

namespace noeda {
class ActivityMonitor;
class Calendar;
class DayStore;
class DefaultsStore;
class ExportManager;
class RepositoryActivityMonitor;
class Scheduler;
class SessionContextEngine;
class UpdateChecker;
}  // namespace noeda

namespace noeda::ui {

// What the dashboard's cards show, all of it outliving the dashboard: the
// program's own services, or the demo's for the screenshots.
struct DashboardSources {
  DayStore& store;
  ActivityMonitor& activity;
  SessionContextEngine& context;
  RepositoryActivityMonitor& repositories;
  UpdateChecker& updates;
  ExportManager& exports;
  DefaultsStore& defaults;
  Scheduler& scheduler;
  const Calendar& calendar;
};

// The presenters of the dashboard's cards, made together for one showing of
// the dashboard and dropped with it, so a closed popover follows nothing.
// QML reads them as properties of the root view's `presenters`. Main thread.
class Dashboard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the program")
  Q_PROPERTY(DayStorePresenter* day READ day CONSTANT)
  Q_PROPERTY(TrackersPresenter* trackers READ trackers CONSTANT)
  Q_PROPERTY(HistoryPresenter* history READ history CONSTANT)
  Q_PROPERTY(GoalPresenter* goal READ goal CONSTANT)
  Q_PROPERTY(ExportPresenter* exports READ exports CONSTANT)
  Q_PROPERTY(UpdatePresenter* updates READ updates CONSTANT)

 public:
  explicit Dashboard(const DashboardSources& sources, QObject* parent = nullptr);
  ~Dashboard() override;

  DayStorePresenter* day() { return &day_; }
  TrackersPresenter* trackers() { return &trackers_; }
  HistoryPresenter* history() { return &history_; }
  GoalPresenter* goal() { return &goal_; }
  ExportPresenter* exports() { return &exports_; }
  UpdatePresenter* updates() { return &updates_; }

 private:
  DayStorePresenter day_;
  TrackersPresenter trackers_;
  HistoryPresenter history_;
  GoalPresenter goal_;
  ExportPresenter exports_;
  UpdatePresenter updates_;
};

}  // namespace noeda::ui
