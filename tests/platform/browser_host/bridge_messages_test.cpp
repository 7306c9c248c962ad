#include "platform/browser/bridge_messages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace noeda {
namespace {

TEST(TabReport, ReadsAnAddressOrNullAndIgnoresOtherKeys) {
  EXPECT_EQ(parseTabReport(R"({"url":"https://a.example/päge"})"),
            TabReport{"https://a.example/päge"});
  EXPECT_EQ(parseTabReport(R"({"url":null})"), TabReport{std::nullopt});
  EXPECT_EQ(parseTabReport(R"({"tab":3,"url":"https://b.example/","x":[1]})"),
            TabReport{"https://b.example/"});
}

TEST(TabReport, RefusesWhatIsNotAValidUTF8ObjectWithAStringOrNullURL) {
  const std::string cases[] = {
      "",
      "not json",
      R"(["url"])",
      R"("https://a.example/")",
      "null",
      "{}",
      R"({"URL":"https://a.example/"})",
      R"({"url":3})",
      R"({"url":true})",
      R"({"url":{"href":"https://a.example/"}})",
      R"({"url":["https://a.example/"]})",
      "{\"url\":\"https://a.example/\xff\"}",
      "{\"url\":\"https://a.example/\xc3\"}",
      "{\"url\":\"\xed\xa0\x80\"}",  // a surrogate
      R"({"url":"https://a.example/")",
      R"({"url":"https://a.example/"} trailing)",
  };
  for (const std::string& json : cases) {
    SCOPED_TRACE(json);
    EXPECT_EQ(parseTabReport(json), std::nullopt);
  }
}

TEST(HostReport, RoundTripsWithAnyAddress) {
  const HostReport report{4242, "/usr/lib/chromium/chromium",
                          "https://a.example/?q=\"quoted\"\\back\n\x01"};
  EXPECT_EQ(parseHostReport(encodeHostReport(report)), report);
  const HostReport none{1, "", std::nullopt};
  EXPECT_EQ(parseHostReport(encodeHostReport(none)), none);
}

// A path may be any bytes; the program would refuse a report that is not
// UTF-8 and never see the browser at all.
TEST(HostReport, AnExecutablePathThatIsNotUTF8IsSentWithReplacementCharacters) {
  const HostReport report{7, "/opt/br\xff\xc3owser/\xe2\x82", "https://a.example/"};
  const auto read = parseHostReport(encodeHostReport(report));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->browserExe, "/opt/br\uFFFD\uFFFDowser/\uFFFD\uFFFD");
  EXPECT_EQ(read->url, report.url);
}

}  // namespace
}  // namespace noeda
