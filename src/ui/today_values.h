#pragma once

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

// A day's values as the store and the trackers publish them, with today's
// presenters over them, on a scheduler and settings of their own: a day
// with nothing recorded, as the trackers start, until someone assigns them.
struct TodayValues {
  ManualScheduler scheduler{TimePoint{}};
  InMemoryDefaultsStore defaults;
  Published<std::int64_t> total{0};
  Published<TokensByType> byType;
  Published<std::vector<ActivitySession>> sessions;
  Published<std::int64_t> velocity{0};
  Published<std::string> app{"\u2014"};
  Published<TokenType> type{TokenType::input};
  Published<std::int64_t> rate{0};
  Published<WorkMode> mode{WorkMode::idle};
  Published<std::int64_t> switches{0};
  Published<std::string> project{"\u2014"};
  DayStorePresenter day{{total, byType, sessions, velocity}, defaults, scheduler};
  TrackersPresenter trackers{{app, type, rate, mode, switches, project}};
};

}  // namespace noeda::ui
