#include "ui/goal_presenter.h"

#include <algorithm>
#include <cmath>

#include "model/app_preferences.h"
#include "model/format.h"

namespace noeda::ui {

GoalPresenter::GoalPresenter(const PublishedView<std::int64_t>& totalWeighted,
                             DefaultsStore& defaults, Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      totalWeighted_(totalWeighted),
      defaults_(defaults),
      totalWatch_(totalWeighted.subscribe([this](auto&) { emit changed(); })),
      goalChanges_(defaults, scheduler, [this](std::string_view key) {
        if (key == AppPreferences::proDailyGoal) emit changed();
      }) {}

qint64 GoalPresenter::goal() const {
  return defaults_.hasKey(AppPreferences::proDailyGoal)
             ? defaults_.integerForKey(AppPreferences::proDailyGoal)
             : AppPreferences::defaultDailyGoal;
}

double GoalPresenter::progress() const {
  const double total = static_cast<double>(totalWeighted_.get());
  return std::min(total / static_cast<double>(std::max<qint64>(goal(), 1)), 1.0);
}

int GoalPresenter::percent() const {
  // Not progress() times 100: that double can land just under a whole
  // number (11400 of 20000 would read 56%). In long double every count is
  // exact, and so is a quotient that is a whole percent.
  const long double total = static_cast<long double>(totalWeighted_.get());
  const long double target = static_cast<long double>(std::max<qint64>(goal(), 1));
  return static_cast<int>(std::trunc(std::min(total * 100 / target, 100.0L)));
}

QString GoalPresenter::totalText() const {
  return QString::fromStdString(formatK(totalWeighted_.get()));
}

QString GoalPresenter::goalText() const {
  return QStringLiteral("/ ") + QString::fromStdString(formatK(goal()));
}

QString GoalPresenter::percentText() const { return QString::number(percent()) + u'%'; }

QString GoalPresenter::levelColor() const {
  const double p = progress();
  if (p < 0.7) return QStringLiteral("green");
  if (p < 0.9) return QStringLiteral("orange");
  return QStringLiteral("red");
}

QString GoalPresenter::message() const {
  const double p = progress();
  if (p < 0.3) return QStringLiteral("Early in the day \u2014 plenty of runway");
  if (p < 0.7) return QStringLiteral("On track");
  if (p < 0.9) return QStringLiteral("Approaching goal");
  if (p < 1.0) return QStringLiteral("Almost there!");
  return QStringLiteral("Goal reached!");
}

}  // namespace noeda::ui
