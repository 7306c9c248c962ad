#include "ui/fresh_day.h"

#include <gtest/gtest.h>

namespace noeda::ui {
namespace {

// What a card shows with no presenter of its own.
TEST(FreshDay, ShowsAnEmptyDayAsTheTrackersStartIt) {
  FreshDay fresh;
  EXPECT_EQ(fresh.day()->totalText(), QStringLiteral("0"));
  EXPECT_EQ(fresh.day()->velocityText(), QStringLiteral("0"));
  EXPECT_EQ(fresh.day()->temperatureLevel(), QStringLiteral("Repetitive"));
  EXPECT_EQ(fresh.day()->saturationLevel(), QStringLiteral("Fresh"));
  EXPECT_EQ(fresh.day()->breakdown().size(), 4);
  EXPECT_EQ(fresh.trackers()->currentApp(), QStringLiteral("\u2014"));
  EXPECT_EQ(fresh.trackers()->pillText(), QStringLiteral("no tokens"));
  EXPECT_EQ(fresh.trackers()->mode(), QStringLiteral("Idle"));
  EXPECT_FALSE(fresh.trackers()->showsProject());
}

}  // namespace
}  // namespace noeda::ui
