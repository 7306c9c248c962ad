#include "app/status_line.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <cmath>
#include <limits>
#include <string>

namespace noeda {
namespace {

TEST(StatusLineTest, ThePanelTextIsTheLabelOnOneLineOrTheCount) {
  struct Case {
    const char* label;
    std::int64_t total;
    const char* text;
  };
  const Case cases[] = {
      {" 12.3k ", 12345, "12.3k"},
      {"950", 950, "950"},
      // The icon-only style has no label; a status bar still shows the count.
      {"", 12345, "12.3k"},
      {"   ", -5, "-5"},
      {" 1.0k\n2 ", 1000, "1.0k 2"},
      {"\t\r\n", 0, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(panelText(c.label, c.total), c.text) << c.label;
}

TEST(StatusLineTest, TheTextLineSaysWhenTrackingIsOff) {
  const StatusSnapshot running{"12.3k", "tip", "high", 0.82, true};
  EXPECT_EQ(statusTextLine(running), "12.3k");

  const StatusSnapshot stopped = stoppedStatus(12345, 0.4938);
  EXPECT_EQ(statusTextLine(stopped), "12.3k (off)");
  EXPECT_EQ(stopped.tooltip,
            "12.3k tokens today \xC2\xB7 49% of the daily baseline\n"
            "Tracking is off: Noeda is not running.");
  // A program that quits is marked off once.
  EXPECT_EQ(withTrackingOff(stopped), stopped);
  EXPECT_EQ(withTrackingOff(running).tooltip, "tip\nTracking is off: Noeda is not running.");
}

TEST(StatusLineTest, TheJsonLineIsOneValidObjectWithTheFourFields) {
  struct Case {
    StatusSnapshot snapshot;
    const char* expectedClass;
    std::int64_t percentage;
  };
  const Case cases[] = {
      {{"1.0k", "plain", "normal", 0.494, true}, "normal", 49},
      {{"1.0k", "plain", "high", 0.495, true}, "high", 50},
      {{"30.0k", "over", "critical", 1.2, true}, "critical", 100},
      {{"0", "under", "normal", -0.1, true}, "normal", 0},
      {{"0", "none", "normal", std::numeric_limits<double>::quiet_NaN(), true}, "normal", 0},
      {{"5", "stopped", "critical", 0.95, false}, "off", 95},
  };
  for (const Case& c : cases) {
    const std::string line = statusJsonLine(c.snapshot);
    SCOPED_TRACE(line);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    simdjson::dom::parser parser;
    simdjson::dom::object object;
    ASSERT_EQ(parser.parse(line).get(object), simdjson::SUCCESS);
    EXPECT_EQ(object.size(), 4u);
    EXPECT_EQ(std::string_view(object["text"]), c.snapshot.text);
    EXPECT_EQ(std::string_view(object["tooltip"]), c.snapshot.tooltip);
    EXPECT_EQ(std::string_view(object["class"]), c.expectedClass);
    EXPECT_EQ(std::int64_t(object["percentage"]), c.percentage);
  }
}

TEST(StatusLineTest, TheTooltipIsEscapedWhateverItHolds) {
  const StatusSnapshot snapshot{"1", "say \"hi\" \\ now\nthen\ttab \x01 \xFF end", "normal", 0,
                                true};
  const std::string line = statusJsonLine(snapshot);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  simdjson::dom::parser parser;
  simdjson::dom::object object;
  ASSERT_EQ(parser.parse(line).get(object), simdjson::SUCCESS) << line;
  // Bytes that are not UTF-8 become U+FFFD; the rest reads back as it was.
  EXPECT_EQ(std::string_view(object["tooltip"]),
            "say \"hi\" \\ now\nthen\ttab \x01 \xEF\xBF\xBD end");
}

}  // namespace
}  // namespace noeda
