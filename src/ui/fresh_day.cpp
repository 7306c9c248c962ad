#include "ui/fresh_day.h"

namespace noeda::ui {

FreshDay::FreshDay(QObject* parent)
    : QObject(parent),
      day_({total_, byType_, sessions_, velocity_}, defaults_, scheduler_),
      trackers_({app_, type_, rate_, mode_, switches_, project_}) {}

FreshDay::~FreshDay() = default;

}  // namespace noeda::ui
