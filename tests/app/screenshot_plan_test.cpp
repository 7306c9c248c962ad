#include "app/screenshot_plan.h"

#include <gtest/gtest.h>

namespace noeda {
namespace {

TEST(ScreenshotPlanTest, ALeadingTildeIsTheHomeFolderAndNothingElseIs) {
  const std::optional<std::string> home = "/home/ada";
  const struct {
    const char* given;
    const char* expanded;
  } cases[] = {
      {"~/shots", "/home/ada/shots"}, {"~", "/home/ada"},           {"/tmp/shots", "/tmp/shots"},
      {"shots/~", "shots/~"},         {"~ada/shots", "~ada/shots"},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(expandHomeFolder(each.given, home), each.expanded) << each.given;
  }
  EXPECT_EQ(expandHomeFolder("~/shots", std::nullopt), "~/shots") << "no home folder";
}

TEST(ScreenshotPlanTest, TheSavedLineGivesWholePointsWithTheMultiplicationSign) {
  EXPECT_EQ(savedLine("/tmp/shots/1.png", "light-top", 380, 900.7),
            "Saved: /tmp/shots/1.png (light-top, 380\u00D7900)");
}

TEST(ScreenshotPlanTest, TenImagesFourAtTheTopAndSixInPro) {
  ASSERT_EQ(screenshotImages.size(), 10u);
  EXPECT_EQ(screenshotImages.front().file, "1.png");
  EXPECT_EQ(screenshotImages[4].file, "pro/trends-light.png");
  EXPECT_EQ(screenshotImages.back().name, "export-dark");
  for (std::size_t index = 0; index < screenshotImages.size(); ++index) {
    EXPECT_EQ(screenshotImages[index].dark, index % 2 == 1) << screenshotImages[index].name;
  }
}

}  // namespace
}  // namespace noeda
