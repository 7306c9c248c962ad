#include "ui/history_presenter.h"

#include <QVariantMap>
#include <algorithm>
#include <cmath>

#include "model/app_preferences.h"
#include "model/format.h"
#include "store/day_store.h"

namespace noeda::ui {
namespace {

// What a chart's bars are measured against: its largest entry, or 1 when no
// entry holds more than 1, so an empty or idle chart divides by nothing small.
template <typename Entry>
double chartScale(const std::vector<Entry>& entries) {
  std::int64_t largest = 0;
  for (const auto& entry : entries) largest = std::max(largest, entry.tokens);
  return largest > 1 ? static_cast<double>(largest) : 1.0;
}

struct Level {
  const char* color;
  double opacity;
};

Level hourlyLevel(double ratio) {
  if (ratio < 0.34) return {"green", 0.75};
  if (ratio < 0.67) return {"blue", 0.75};
  return {"purple", 0.85};
}

// The day's share of the daily budget, not of the chart.
const char* historyColor(double share) {
  if (share < 0.4) return "green";
  if (share < 0.65) return "blue";
  if (share < 0.85) return "orange";
  return "red";
}

double barHeight(double ratio, double full) {
  return std::max(ratio * full, HistoryPresenter::minimumBarLength);
}

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

HistoryValues HistoryValues::of(const DayStore& store) {
  return {store.cachedHourlyBuckets, store.weeklyData,       store.peakHourData,
          store.historicalDays,      store.weekOverWeekData, store.peakDayOfWeek};
}

HistoryPresenter::HistoryPresenter(HistoryValues values, DefaultsStore& defaults,
                                   Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      values_(values),
      defaults_(defaults),
      baselineChanges_(defaults, scheduler, [this](std::string_view key) {
        if (key == AppPreferences::dailyTokenBaseline) emit historyChanged();
      }) {
  subscriptions_.push_back(
      values_.hourlyBuckets.subscribe([this](auto&) { emit hourlyChanged(); }));
  subscriptions_.push_back(values_.weeklyData.subscribe([this](auto&) { emit weeklyChanged(); }));
  subscriptions_.push_back(values_.peakHour.subscribe([this](auto&) { emit weeklyChanged(); }));
  subscriptions_.push_back(
      values_.historicalDays.subscribe([this](auto&) { emit historyChanged(); }));
  subscriptions_.push_back(values_.weekOverWeek.subscribe([this](auto&) { emit trendsChanged(); }));
  subscriptions_.push_back(
      values_.peakDayOfWeek.subscribe([this](auto&) { emit trendsChanged(); }));
}

QVariantList HistoryPresenter::hourlyBars() const {
  const auto& buckets = values_.hourlyBuckets.get();
  const double scale = chartScale(buckets);
  QVariantList bars;
  for (const auto& bucket : buckets) {
    const double ratio = static_cast<double>(bucket.tokens) / scale;
    const Level level = hourlyLevel(ratio);
    bars.append(QVariantMap{{"label", text(bucket.label)},
                            {"ratio", ratio},
                            {"height", barHeight(ratio, hourlyBarHeight)},
                            {"color", QString::fromLatin1(level.color)},
                            {"opacity", level.opacity}});
  }
  return bars;
}

QVariantList HistoryPresenter::weeklyBars() const {
  const auto& days = values_.weeklyData.get();
  const double scale = chartScale(days);
  QVariantList bars;
  for (const auto& day : days) {
    const double ratio = static_cast<double>(day.tokens) / scale;
    bars.append(QVariantMap{{"label", text(day.label)},
                            {"ratio", ratio},
                            {"height", barHeight(ratio, weeklyBarHeight)},
                            {"color", QStringLiteral("blue")},
                            {"opacity", day.isToday ? 0.9 : 0.3},
                            {"isToday", day.isToday}});
  }
  return bars;
}

QString HistoryPresenter::peakHourText() const {
  const auto& peak = values_.peakHour.get();
  return peak ? QStringLiteral("Peak hour: ") + text(peak->label) : QString();
}

QVariantList HistoryPresenter::historyRows() const {
  const auto& days = values_.historicalDays.get();
  const double scale = chartScale(days);
  const auto baseline = static_cast<double>(AppPreferences::dailyBaseline(defaults_));
  QVariantList rows;
  for (const auto& day : days) {
    rows.append(QVariantMap{
        {"label", text(day.label)},
        {"ratio", static_cast<double>(day.tokens) / scale},
        {"tokensText", text(formatK(day.tokens))},
        {"color", QString::fromLatin1(historyColor(static_cast<double>(day.tokens) / baseline))},
        {"opacity", day.isToday ? 0.9 : 0.6},
        {"isToday", day.isToday}});
  }
  return rows;
}

QString HistoryPresenter::thisWeekText() const {
  const auto& week = values_.weekOverWeek.get();
  return week ? text(formatK(week->thisWeek)) : QString();
}

QString HistoryPresenter::changeText() const {
  const auto& week = values_.weekOverWeek.get();
  if (!week) return {};
  // A whole percentage held in a double can come out just below itself
  // (0.29 * 100 is 28.999...), which truncation would turn into 28.
  const auto percent = static_cast<long long>(std::trunc(std::abs(week->change) * 100 + 1e-9));
  return (week->change >= 0 ? QStringLiteral("\u2191 ") : QStringLiteral("\u2193 ")) +
         QString::number(percent) + QStringLiteral("%");
}

QString HistoryPresenter::changeColor() const {
  const auto& week = values_.weekOverWeek.get();
  if (!week) return QStringLiteral("secondary");
  if (week->change >= 0.05) return QStringLiteral("red");
  if (week->change <= -0.05) return QStringLiteral("green");
  return QStringLiteral("secondary");
}

QString HistoryPresenter::heaviestDayText() const {
  const auto& day = values_.peakDayOfWeek.get();
  return day ? QStringLiteral("Heaviest day: ") + text(*day) + QStringLiteral("s") : QString();
}

}  // namespace noeda::ui
