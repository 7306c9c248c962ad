#pragma once

#include <memory>

#include "ui/dashboard.h"

namespace noeda {

class AppDelegate;

// The cards' presenters on the program's services; none before the
// delegate has started its trackers.
std::unique_ptr<ui::Dashboard> makeDashboard(AppDelegate& delegate);

}  // namespace noeda
