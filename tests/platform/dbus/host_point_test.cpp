#include "platform/dbus/host_point.h"

#include <gtest/gtest.h>

namespace noeda {
namespace {

// A panel host counts the display's pixels; on a screen scaled by two the
// popover must land at half of them, or it opens far from the item.
TEST(HostPointTest, MapsThroughTheScreenThatHoldsThePoint) {
  // Two screens side by side: 1920 wide at ratio 2 (960 logical), then
  // 1280 at ratio 1, whose corner Qt keeps at the display's 1920.
  const std::vector<ScreenScale> screens{{QRect(0, 0, 960, 540), 2.0},
                                         {QRect(1920, 0, 1280, 800), 1.0}};
  const struct {
    const char* where;
    QPoint host;
    QPoint logical;
  } cases[] = {
      {"top panel of the scaled screen", QPoint(1800, 20), QPoint(900, 10)},
      {"its origin", QPoint(0, 0), QPoint(0, 0)},
      {"the unscaled screen", QPoint(2000, 790), QPoint(2000, 790)},
      {"on no screen: through the first", QPoint(-40, 10), QPoint(-20, 5)},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(logicalFromHostPoint(each.host, screens), each.logical) << each.where;
  }
  EXPECT_EQ(logicalFromHostPoint(QPoint(7, 9), {}), QPoint(7, 9)) << "no screens";
}

}  // namespace
}  // namespace noeda
