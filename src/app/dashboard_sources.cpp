#include "app/dashboard_sources.h"

#include "app/app_delegate.h"
#include "platform/sqlite/sqlite_defaults_store.h"

namespace noeda {

std::unique_ptr<ui::Dashboard> makeDashboard(AppDelegate& delegate) {
  if (!delegate.activityMonitor()) return nullptr;
  return std::make_unique<ui::Dashboard>(ui::DashboardSources{
      delegate.store(), *delegate.activityMonitor(), *delegate.contextEngine(),
      *delegate.repositoryMonitor(), delegate.updateChecker(), delegate.exportManager(),
      delegate.defaults(), delegate.scheduler(), delegate.calendar()});
}

}  // namespace noeda
