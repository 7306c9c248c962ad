#include "ui/trackers_presenter.h"

#include "tracking/activity_monitor.h"
#include "tracking/repository_activity_monitor.h"
#include "tracking/session_context_engine.h"
#include "ui/palette_table.h"
#include "ui/today_figures.h"

namespace noeda::ui {
namespace {

QString text(std::string_view value) {
  return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

}  // namespace

TrackerValues TrackerValues::of(const ActivityMonitor& activity,
                                const SessionContextEngine& context,
                                const RepositoryActivityMonitor& repositories) {
  return {activity.currentApp, activity.currentType,     activity.currentRate,
          context.mode,        context.switchesLastHour, repositories.activeProject};
}

TrackersPresenter::TrackersPresenter(TrackerValues values, QObject* parent)
    : QObject(parent), values_(values) {
  const auto activity = [this](auto&) { emit activityChanged(); };
  const auto mode = [this](auto&) { emit modeChanged(); };
  subscriptions_.push_back(values_.currentApp.subscribe(activity));
  subscriptions_.push_back(values_.currentType.subscribe(activity));
  subscriptions_.push_back(values_.currentRate.subscribe(activity));
  subscriptions_.push_back(values_.mode.subscribe(mode));
  subscriptions_.push_back(values_.switchesLastHour.subscribe(mode));
  subscriptions_.push_back(
      values_.activeProject.subscribe([this](auto&) { emit activeProjectChanged(); }));
}

QString TrackersPresenter::currentApp() const { return text(values_.currentApp.get()); }
QString TrackersPresenter::currentType() const { return text(rawValue(values_.currentType.get())); }
QString TrackersPresenter::currentTypeLabel() const {
  return text(label(values_.currentType.get()));
}
QString TrackersPresenter::currentTypeSymbol() const {
  return text(symbol(values_.currentType.get()));
}
QString TrackersPresenter::currentTypeColor() const {
  return text(colorName(color(values_.currentType.get())));
}
QString TrackersPresenter::pillSymbol() const {
  return earning() ? currentTypeSymbol() : QStringLiteral("music.note");
}
QString TrackersPresenter::pillText() const {
  return earning() ? currentTypeLabel() : QStringLiteral("no tokens");
}
QString TrackersPresenter::mode() const { return text(label(values_.mode.get())); }
QString TrackersPresenter::modeSymbol() const { return text(symbol(values_.mode.get())); }
QString TrackersPresenter::modeColor() const { return text(colorName(color(values_.mode.get()))); }
double TrackersPresenter::modeMultiplier() const { return multiplier(values_.mode.get()); }
QString TrackersPresenter::multiplierText() const { return ui::multiplierText(modeMultiplier()); }
QString TrackersPresenter::multiplierSymbol() const {
  return modeMultiplier() > 1.0 ? QStringLiteral("arrow.up.circle.fill")
                                : QStringLiteral("arrow.down.circle.fill");
}
QString TrackersPresenter::multiplierColor() const {
  return text(colorName(modeMultiplier() > 1.0 ? NamedColor::green : NamedColor::orange));
}
QString TrackersPresenter::switchesText() const { return ui::switchesText(switchesLastHour()); }
bool TrackersPresenter::showsProject() const { return values_.activeProject.get() != "\u2014"; }
QString TrackersPresenter::activeProject() const { return text(values_.activeProject.get()); }

}  // namespace noeda::ui
