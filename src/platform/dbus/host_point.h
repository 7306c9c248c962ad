#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

namespace noeda {

// A screen as Qt lays it out: its geometry in logical pixels and how many
// of the display's pixels make one.
struct ScreenScale {
  QRect logical;
  qreal devicePixelRatio = 1.0;
};

// The point a panel host sends (the display's own pixels, as X11 counts
// them) in the logical pixels Qt places windows in. Qt keeps each screen's
// corner where the display has it and scales its extent, so a point maps
// through the screen that holds it; one on no screen maps through the
// first.
QPoint logicalFromHostPoint(QPoint host, const std::vector<ScreenScale>& screens);

// The same with the application's screens.
QPoint logicalFromHostPoint(QPoint host);

}  // namespace noeda
