#include "ui/today_figures.h"

#include <gtest/gtest.h>

namespace noeda::ui {
namespace {

struct LevelCase {
  double value;
  NamedColor color;
  const char* name;
};

// The boundaries belong to the level above them.
TEST(TodayFigures, TemperatureLevelsAtTheirBoundaries) {
  const LevelCase cases[] = {
      {0.0, NamedColor::blue, "Repetitive"}, {0.299, NamedColor::blue, "Repetitive"},
      {0.3, NamedColor::green, "Balanced"},  {0.599, NamedColor::green, "Balanced"},
      {0.6, NamedColor::orange, "Creative"}, {0.8, NamedColor::red, "High Flux"},
      {1.0, NamedColor::red, "High Flux"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(temperatureLevel(c.value), (GaugeLevel{c.color, QString::fromUtf8(c.name)}))
        << c.value;
  }
}

TEST(TodayFigures, SaturationLevelsAtTheirBoundaries) {
  const LevelCase cases[] = {
      {0.0, NamedColor::green, "Fresh"},          {0.399, NamedColor::green, "Fresh"},
      {0.4, NamedColor::yellow, "Loading\u2026"}, {0.7, NamedColor::orange, "Near Limit"},
      {0.9, NamedColor::red, "Overload"},         {1.0, NamedColor::red, "Overload"},
      {1.7, NamedColor::red, "Overload"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(saturationLevel(c.value), (GaugeLevel{c.color, QString::fromUtf8(c.name)}))
        << c.value;
  }
}

TEST(TodayFigures, PercentagesRoundToWholes) {
  EXPECT_EQ(percentText(0.0), QStringLiteral("0%"));
  EXPECT_EQ(percentText(0.72), QStringLiteral("72%"));
  EXPECT_EQ(percentText(0.996), QStringLiteral("100%"));
  EXPECT_EQ(percentText(1.7), QStringLiteral("170%"));
}

TEST(TodayFigures, BreakdownSharesAreCappedAtAFullBarOnly) {
  EXPECT_DOUBLE_EQ(breakdownShare(250, 1000), 0.25);
  EXPECT_DOUBLE_EQ(breakdownShare(0, 1000), 0.0);
  EXPECT_DOUBLE_EQ(breakdownShare(0, 0), 0.0);
  // Recovery can take the net total below a type's gross count, to 0 even.
  EXPECT_DOUBLE_EQ(breakdownShare(1200, 1000), 1.0);
  EXPECT_DOUBLE_EQ(breakdownShare(5, 0), 1.0);
  EXPECT_DOUBLE_EQ(breakdownShare(5, -40), 1.0);
}

TEST(TodayFigures, MultiplierAndSwitchTexts) {
  EXPECT_EQ(multiplierText(1.4), QStringLiteral("\u00d71.4 token multiplier"));
  EXPECT_EQ(multiplierText(0.6), QStringLiteral("\u00d70.6 token multiplier"));
  EXPECT_EQ(switchesText(0), QStringLiteral("0 app switches this hour"));
  EXPECT_EQ(switchesText(1), QStringLiteral("1 app switch this hour"));
  EXPECT_EQ(switchesText(2), QStringLiteral("2 app switches this hour"));
  EXPECT_EQ(switchesText(7), QStringLiteral("7 app switches this hour"));
}

}  // namespace
}  // namespace noeda::ui
