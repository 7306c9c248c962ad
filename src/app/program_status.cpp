#include "app/program_status.h"

#include "app/app_delegate.h"
#include "app/status_appearance.h"
#include "model/format.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "store/day_store.h"
#include "tracking/activity_monitor.h"
#include "tracking/repository_activity_monitor.h"
#include "tracking/session_context_engine.h"

namespace noeda {
namespace {

constexpr const char* kNone = "\u2014";

}  // namespace

ProgramStatus readProgramStatus(AppDelegate& delegate) {
  const DayStore& store = delegate.store();
  ProgramStatus status;
  status.totalWeighted = store.totalWeighted;
  status.saturation = store.contextSaturation();
  status.temperature = store.temperature();
  status.text = formatK(status.totalWeighted);
  status.toolTip =
      statusToolTip(status.totalWeighted, status.saturation, !delegate.defaults().isPersistent())
          .body;
  status.level = statusLevel(status.saturation);

  status.currentActivity = kNone;
  if (const ActivityMonitor* monitor = delegate.activityMonitor()) {
    status.currentActivity = monitor->currentApp;
    if (monitor->currentRate != 0) status.activityType = label(monitor->currentType.get());
  }
  const SessionContextEngine* context = delegate.contextEngine();
  status.workMode = label(context != nullptr ? context->mode.get() : WorkMode::idle);
  const RepositoryActivityMonitor* repositories = delegate.repositoryMonitor();
  status.activeProject = repositories != nullptr ? repositories->activeProject.get() : kNone;
  return status;
}

}  // namespace noeda
