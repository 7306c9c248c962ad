#include "model/menu_bar_display.h"

#include <gtest/gtest.h>

#include "model/app_version.h"

namespace noeda {
namespace {

TEST(MenuBarDisplay, RawValuesRoundTripInDeclarationOrder) {
  const char* expected[] = {"iconAndCount", "iconOnly", "countOnly"};
  ASSERT_EQ(allMenuBarDisplays.size(), 3u);
  for (std::size_t i = 0; i < allMenuBarDisplays.size(); ++i) {
    EXPECT_EQ(rawValue(allMenuBarDisplays[i]), expected[i]);
    EXPECT_EQ(menuBarDisplayFromRawValue(expected[i]), allMenuBarDisplays[i]);
  }
}

TEST(MenuBarDisplay, OnlyExactRawValuesAreAccepted) {
  for (const char* raw : {"icononly", "IconOnly", "iconOnly ", "", "count"}) {
    EXPECT_EQ(menuBarDisplayFromRawValue(raw), std::nullopt) << raw;
  }
}

TEST(AppVersion, DisplayStringJoinsNumberAndDateWithAMiddleDot) {
  EXPECT_EQ(AppVersion::number, "1.4.5");
  EXPECT_EQ(AppVersion::date, "2026-05-30");
  EXPECT_EQ(AppVersion::displayString, "v1.4.5 \u00B7 2026-05-30");
  EXPECT_EQ(AppVersion::displayString.size(), 20u);  // the dot is two UTF-8 bytes
}

}  // namespace
}  // namespace noeda
