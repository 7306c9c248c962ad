#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>
#include <string>
#include <vector>

#include "model/defaults_store.h"
#include "runtime/published_view.h"
#include "runtime/scheduler.h"
#include "runtime/subscription.h"
#include "store/day_records.h"
#include "ui/defaults_change_relay.h"

namespace noeda {
class DayStore;
}

namespace noeda::ui {

// The day store's published history a presenter reads.
struct HistoryValues {
  const PublishedView<std::vector<HourBucket>>& hourlyBuckets;
  const PublishedView<std::vector<WeeklyBar>>& weeklyData;
  const PublishedView<std::optional<PeakHour>>& peakHour;
  const PublishedView<std::vector<HistoryDay>>& historicalDays;
  const PublishedView<std::optional<WeekOverWeek>>& weekOverWeek;
  const PublishedView<std::optional<std::string>>& peakDayOfWeek;

  static HistoryValues of(const DayStore& store);
};

// The shape of the day and of recent days, for the trend cards: every bar
// as a ratio of its chart's largest entry with its level colour, and the
// texts of the week-over-week change and the peaks. Colours are the core's
// names ("purple", "secondary"), for Appearance.named(). Lists are empty and
// texts empty until the first history computation. Main thread.
class HistoryPresenter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the program")
  // {label, ratio, height, color, opacity} per clock hour, oldest first.
  Q_PROPERTY(QVariantList hourlyBars READ hourlyBars NOTIFY hourlyChanged)
  // {label, ratio, height, color, opacity, isToday} per day, oldest first.
  Q_PROPERTY(QVariantList weeklyBars READ weeklyBars NOTIFY weeklyChanged)
  Q_PROPERTY(QString peakHourText READ peakHourText NOTIFY weeklyChanged)
  // {label, ratio, tokensText, color, opacity, isToday} per day, today first.
  Q_PROPERTY(QVariantList historyRows READ historyRows NOTIFY historyChanged)
  Q_PROPERTY(bool hasWeekOverWeek READ hasWeekOverWeek NOTIFY trendsChanged)
  Q_PROPERTY(QString thisWeekText READ thisWeekText NOTIFY trendsChanged)
  Q_PROPERTY(QString changeText READ changeText NOTIFY trendsChanged)
  Q_PROPERTY(QString changeColor READ changeColor NOTIFY trendsChanged)
  Q_PROPERTY(QString heaviestDayText READ heaviestDayText NOTIFY trendsChanged)

 public:
  // Full heights of the two vertical charts' bars, and the least any bar shows.
  static constexpr double hourlyBarHeight = 64;
  static constexpr double weeklyBarHeight = 60;
  static constexpr double minimumBarLength = 3;

  // The values and the defaults store (for the daily baseline behind the
  // history levels) outlive the presenter.
  HistoryPresenter(HistoryValues values, DefaultsStore& defaults, Scheduler& scheduler,
                   QObject* parent = nullptr);

  QVariantList hourlyBars() const;
  QVariantList weeklyBars() const;
  // "Peak hour: 10 AM"; empty without a peak hour.
  QString peakHourText() const;
  QVariantList historyRows() const;
  bool hasWeekOverWeek() const { return values_.weekOverWeek.get().has_value(); }
  QString thisWeekText() const;
  // "↑ 20%"; empty without a comparison.
  QString changeText() const;
  QString changeColor() const;
  // "Heaviest day: Mondays"; empty without a ranked weekday.
  QString heaviestDayText() const;

 signals:
  void hourlyChanged();
  void weeklyChanged();
  void historyChanged();
  void trendsChanged();

 private:
  HistoryValues values_;
  DefaultsStore& defaults_;
  std::vector<Subscription> subscriptions_;
  DefaultsChangeRelay baselineChanges_;
};

}  // namespace noeda::ui
