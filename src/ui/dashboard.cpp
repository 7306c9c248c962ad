#include "ui/dashboard.h"

#include <utility>

#include "alerts/update_checker.h"
#include "store/day_store.h"
#include "store/export_manager.h"

namespace noeda::ui {

Dashboard::Dashboard(const DashboardSources& sources, QObject* parent)
    : QObject(parent),
      day_(DayFigures::of(sources.store), sources.defaults, sources.scheduler),
      trackers_(TrackerValues::of(sources.activity, sources.context, sources.repositories)),
      history_(HistoryValues::of(sources.store), sources.defaults, sources.scheduler),
      goal_(sources.store.totalWeighted, sources.defaults, sources.scheduler),
      exports_(
          sources.scheduler, [&exports = sources.exports] { exports.copyMarkdownSummary(); },
          [&exports = sources.exports] { exports.exportCSV(); }),
      updates_(sources.updates.updateAvailable, sources.updates.latestVersion,
               [&updates = sources.updates](UpdatePresenter::Completion completion) {
                 updates.downloadAndOpenUpdate(std::move(completion));
               }) {}

Dashboard::~Dashboard() = default;

}  // namespace noeda::ui
