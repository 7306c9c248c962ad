#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <string>
#include <vector>

#include "model/in_memory_defaults_store.h"
#include "platform/qt/qt_scheduler.h"
#include "runtime/published.h"
#include "ui/history_presenter.h"

namespace noeda::test {

// The trend cards' presenter for the QML tests, as `testHistory`, over
// history figures the test writes as the day store would publish them.
class QuickTestHistory : public QObject {
  Q_OBJECT
  Q_PROPERTY(noeda::ui::HistoryPresenter* presenter READ presenter CONSTANT)

 public:
  ui::HistoryPresenter* presenter() { return &presenter_; }

  // Back to the state before the first history computation.
  Q_INVOKABLE void reset() {
    buckets_ = std::vector<HourBucket>{};
    weekly_ = std::vector<WeeklyBar>{};
    peakHour_ = std::nullopt;
    days_ = std::vector<HistoryDay>{};
    weekOverWeek_ = std::nullopt;
    peakDay_ = std::nullopt;
  }
  // Tokens per clock hour, oldest first.
  Q_INVOKABLE void setHourly(const QVariantList& tokens) {
    std::vector<HourBucket> list;
    for (const auto& value : tokens) list.push_back({0, "3 PM", value.toLongLong()});
    buckets_ = list;
  }
  // {label, tokens, isToday} entries.
  Q_INVOKABLE void setWeekly(const QVariantList& entries) {
    std::vector<WeeklyBar> list;
    for (const auto& entry : entries) {
      const auto map = entry.toMap();
      list.push_back({map["label"].toString().toStdString(), map["tokens"].toLongLong(),
                      map["isToday"].toBool()});
    }
    weekly_ = list;
  }
  Q_INVOKABLE void setDays(const QVariantList& entries) {
    std::vector<HistoryDay> list;
    for (const auto& entry : entries) {
      const auto map = entry.toMap();
      list.push_back({{},
                      map["label"].toString().toStdString(),
                      map["tokens"].toLongLong(),
                      map["isToday"].toBool()});
    }
    days_ = list;
  }
  Q_INVOKABLE void setPeakHour(const QString& label) {
    peakHour_ = PeakHour{9, label.toStdString()};
  }
  Q_INVOKABLE void setWeekOverWeek(qint64 thisWeek, qint64 lastWeek, double change) {
    weekOverWeek_ = WeekOverWeek{thisWeek, lastWeek, change};
  }
  Q_INVOKABLE void setPeakDay(const QString& name) { peakDay_ = name.toStdString(); }

 private:
  QtScheduler scheduler_;
  InMemoryDefaultsStore defaults_;
  Published<std::vector<HourBucket>> buckets_;
  Published<std::vector<WeeklyBar>> weekly_;
  Published<std::optional<PeakHour>> peakHour_;
  Published<std::vector<HistoryDay>> days_;
  Published<std::optional<WeekOverWeek>> weekOverWeek_;
  Published<std::optional<std::string>> peakDay_;
  ui::HistoryPresenter presenter_{
      {buckets_, weekly_, peakHour_, days_, weekOverWeek_, peakDay_}, defaults_, scheduler_};
};

}  // namespace noeda::test
