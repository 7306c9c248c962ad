#include "ui/dashboard.h"

#include "store/day_store.h"

namespace noeda::ui {

Dashboard::Dashboard(const DashboardSources& sources, QObject* parent)
    : QObject(parent),
      day_(DayFigures::of(sources.store), sources.defaults, sources.scheduler),
      trackers_(TrackerValues::of(sources.activity, sources.context, sources.repositories)),
      history_(HistoryValues::of(sources.store), sources.defaults, sources.scheduler) {}

Dashboard::~Dashboard() = default;

}  // namespace noeda::ui
