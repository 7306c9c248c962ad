#include "ui/fresh_day.h"

namespace noeda::ui {

FreshDay::FreshDay(QObject* parent) : QObject(parent) {}

FreshDay::~FreshDay() = default;

}  // namespace noeda::ui
