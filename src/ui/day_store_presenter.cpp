#include "ui/day_store_presenter.h"

#include "model/app_preferences.h"
#include "model/format.h"
#include "store/day_store.h"
#include "ui/palette_table.h"
#include "ui/today_figures.h"

namespace noeda::ui {
namespace {

QString text(std::string_view value) {
  return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

}  // namespace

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

QString DayStorePresenter::temperatureText() const { return percentText(temperature()); }
QString DayStorePresenter::temperatureColor() const {
  return text(colorName(ui::temperatureLevel(temperature()).color));
}
QString DayStorePresenter::temperatureLevel() const {
  return ui::temperatureLevel(temperature()).name;
}

QString DayStorePresenter::saturationText() const { return percentText(saturation()); }
QString DayStorePresenter::saturationColor() const {
  return text(colorName(ui::saturationLevel(saturation()).color));
}
QString DayStorePresenter::saturationLevel() const {
  return ui::saturationLevel(saturation()).name;
}

QVariantList DayStorePresenter::breakdown() const {
  const TokensByType& byType = figures_.tokensByType.get();
  QVariantList rows;
  for (TokenType type : allTokenTypes) {
    const auto found = byType.find(type);
    const std::int64_t count = found == byType.end() ? 0 : found->second;
    rows.append(QVariantMap{
        {QStringLiteral("type"), text(rawValue(type))},
        {QStringLiteral("label"), text(label(type))},
        {QStringLiteral("symbol"), text(symbol(type))},
        {QStringLiteral("color"), text(colorName(color(type)))},
        {QStringLiteral("count"), QVariant::fromValue<qint64>(count)},
        {QStringLiteral("countText"), QString::number(count)},
        {QStringLiteral("share"), breakdownShare(count, figures_.totalWeighted.get())},
    });
  }
  return rows;
}

QString DayStorePresenter::velocityText() const {
  return QString::fromStdString(formatK(figures_.velocity.get()));
}

}  // namespace noeda::ui
