#include "ui/day_store_presenter.h"

#include "model/app_preferences.h"
#include "model/format.h"
#include "store/day_store.h"

namespace noeda::ui {

DayFigures DayFigures::of(const DayStore& store) {
  return {store.totalWeighted, store.tokensByType, store.sessions, store.cachedVelocity};
}

DayStorePresenter::DayStorePresenter(DayFigures figures, DefaultsStore& defaults,
                                     Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      figures_(figures),
      defaults_(defaults),
      baselineChanges_(defaults, scheduler, [this](std::string_view key) {
        if (key == AppPreferences::dailyTokenBaseline) emit totalsChanged();
      }) {
  subscriptions_.push_back(
      figures_.totalWeighted.subscribe([this](auto&) { emit totalsChanged(); }));
  subscriptions_.push_back(
      figures_.tokensByType.subscribe([this](auto&) { emit totalsChanged(); }));
  subscriptions_.push_back(figures_.sessions.subscribe([this](auto&) { emit sessionsChanged(); }));
  subscriptions_.push_back(figures_.velocity.subscribe([this](auto&) { emit velocityChanged(); }));
}

QString DayStorePresenter::totalText() const {
  return QString::fromStdString(formatK(figures_.totalWeighted.get()));
}

double DayStorePresenter::saturation() const {
  return contextSaturation(figures_.totalWeighted.get(), AppPreferences::dailyBaseline(defaults_));
}

double DayStorePresenter::temperature() const {
  return noeda::temperature(figures_.tokensByType.get());
}

QString DayStorePresenter::velocityText() const {
  return QString::fromStdString(formatK(figures_.velocity.get()));
}

}  // namespace noeda::ui
