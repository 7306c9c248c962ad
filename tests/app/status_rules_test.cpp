#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/status_appearance.h"
#include "app/status_menu.h"

namespace noeda {
namespace {

TEST(StatusLabelTest, CountBetweenSpacesInBothCountStylesAndNothingForTheIconAlone) {
  struct Case {
    std::int64_t total;
    MenuBarDisplay display;
    const char* label;
  };
  const Case cases[] = {
      {0, MenuBarDisplay::iconAndCount, " 0 "},
      {999, MenuBarDisplay::iconAndCount, " 999 "},
      {1000, MenuBarDisplay::iconAndCount, " 1.0k "},
      {1049, MenuBarDisplay::iconAndCount, " 1.0k "},
      {1050, MenuBarDisplay::iconAndCount, " 1.1k "},  // printf's "%.1f" of the double 1.05
      {12345, MenuBarDisplay::countOnly, " 12.3k "},
      {12345, MenuBarDisplay::iconOnly, ""},
      {0, MenuBarDisplay::iconOnly, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statusLabel(c.total, c.display), c.label) << c.total << " " << rawValue(c.display);
  }
}

TEST(StatusIconTest, ColourFollowsSaturationAndCountOnlyHidesItOnlyWhereTheLabelShows) {
  struct Case {
    MenuBarDisplay display;
    double saturation;
    bool hostShowsLabel;
    StatusIcon icon;
  };
  const Case cases[] = {
      {MenuBarDisplay::iconAndCount, 0.0, true, StatusIcon::normal},
      {MenuBarDisplay::iconAndCount, 0.7999, true, StatusIcon::normal},
      {MenuBarDisplay::iconAndCount, 0.8, true, StatusIcon::orange},
      {MenuBarDisplay::iconAndCount, 0.8999, true, StatusIcon::orange},
      {MenuBarDisplay::iconAndCount, 0.9, true, StatusIcon::red},
      {MenuBarDisplay::iconOnly, 1.5, true, StatusIcon::red},
      {MenuBarDisplay::countOnly, 0.95, true, StatusIcon::none},
      {MenuBarDisplay::countOnly, 0.0, true, StatusIcon::none},
      // Without a label the icon is the only thing the user would see.
      {MenuBarDisplay::countOnly, 0.5, false, StatusIcon::normal},
      {MenuBarDisplay::countOnly, 0.8, false, StatusIcon::orange},
      {MenuBarDisplay::countOnly, 0.9, false, StatusIcon::red},
      {MenuBarDisplay::iconOnly, 0.85, false, StatusIcon::orange},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statusIcon(c.display, c.saturation, c.hostShowsLabel), c.icon)
        << rawValue(c.display) << " " << c.saturation << " " << c.hostShowsLabel;
  }
}

TEST(StatusLevelTest, NamesTheIconsColourWithItsThresholds) {
  EXPECT_EQ(statusLevel(0.0), "normal");
  EXPECT_EQ(statusLevel(0.7999), "normal");
  EXPECT_EQ(statusLevel(0.8), "high");
  EXPECT_EQ(statusLevel(0.8999), "high");
  EXPECT_EQ(statusLevel(0.9), "critical");
  EXPECT_EQ(statusLevel(1.0), "critical");
}

TEST(StatusToolTipTest, CountAndPercentOfTheBaselineAndWhenNothingIsSaved) {
  EXPECT_EQ(statusToolTip(12345, 0.4938, false),
            (StatusToolTip{"Noeda", "12.3k tokens today \xC2\xB7 49% of the daily baseline"}));
  EXPECT_EQ(statusToolTip(0, 0.0, false).body, "0 tokens today \xC2\xB7 0% of the daily baseline");
  EXPECT_EQ(statusToolTip(30000, 1.2, false).body,
            "30.0k tokens today \xC2\xB7 120% of the daily baseline");

  const StatusToolTip unsaved = statusToolTip(950, 0.038, true);
  EXPECT_EQ(unsaved.body,
            "950 tokens today \xC2\xB7 4% of the daily baseline\n"
            "Today's count is not being saved.");
}

std::string describe(const std::vector<StatusMenuEntry>& entries) {
  std::string text;
  for (const StatusMenuEntry& entry : entries) {
    if (entry.separator) {
      text += "---\n";
      continue;
    }
    text += entry.id + "|" + entry.label + "|" + (entry.enabled ? "on" : "off") + "|" +
            entry.shortcut + "\n";
  }
  return text;
}

TEST(StatusMenuTest, EntriesInOrderWithTheUpdateLineOnlyWhenAnUpdateIsKnown) {
  const std::string common =
      "dashboard|Dashboard|on|\n"
      "preferences|Preferences\xE2\x80\xA6|on|Ctrl+,\n"
      "---\n"
      "copySummary|Copy Summary|on|\n"
      "exportCSV|Export CSV\xE2\x80\xA6|on|\n"
      "---\n"
      "resetToday|Reset Today|on|\n"
      "---\n"
      "feedback|Send Feedback|on|\n"
      "---\n"
      "quit|Quit|on|Ctrl+Q\n";
  const std::string versionLine = "version|Noeda v1.4.5 \xC2\xB7 2026-05-30|off|\n---\n";

  EXPECT_EQ(describe(statusMenu(std::nullopt)), versionLine + common);
  EXPECT_EQ(
      describe(statusMenu("1.5.0")),
      versionLine + "update|\xE2\xAC\x86 Update available \xE2\x80\x94 v1.5.0|on|\n---\n" + common);
}

}  // namespace
}  // namespace noeda
