#include "alerts/pending_requests_json.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace noeda {
namespace {

using namespace std::string_literals;

// A list as earlier versions wrote it, byte for byte: a user's store may
// still hold one.
constexpr std::string_view kStoredBefore =
    R"({"requests":[{"body":"Heavy day — you pushed your context window hard today.",)"
    R"("defaultSound":true,"identifier":"eod-1797483600.0","title":"Today: 12.5k tokens",)"
    R"("trigger":{"day":17,"hour":18,"minute":30,"month":12,"year":2026}},)"
    R"({"body":"tab\tnl\ncr\rbs\bff\f\u0001\u001f\u0000)"
    "\u2028"
    R"( end","defaultSound":false,"identifier":"say \"hi\" \\ /path",)"
    R"("title":"Grüße, 日本語 🧠)"
    "\x7f"
    R"(","trigger":{"day":2,"hour":3,"minute":4,"month":1,"year":2027}}],"version":1})";

std::vector<NotificationRequest> requestsStoredBefore() {
  return {{.identifier = "eod-1797483600.0",
           .title = "Today: 12.5k tokens",
           .body = "Heavy day — you pushed your context window hard today.",
           .defaultSound = true,
           .trigger = CalendarTrigger{2026, 12, 17, 18, 30}},
          {.identifier = "say \"hi\" \\ /path",
           .title = "Grüße, 日本語 🧠\x7f",
           .body = "tab\tnl\ncr\rbs\bff\f\x01\x1f\0\u2028 end"s,
           .defaultSound = false,
           .trigger = CalendarTrigger{2027, 1, 2, 3, 4}}};
}

TEST(PendingRequestsJsonTest, ReadsAndWritesTheFormStoredBefore) {
  EXPECT_EQ(decodePendingRequests(kStoredBefore), requestsStoredBefore());

  std::vector<NotificationRequest> requests = requestsStoredBefore();
  requests.insert(
      requests.begin() + 1,
      NotificationRequest{
          .identifier = "shown at once", .title = "t", .body = "b", .trigger = std::nullopt});
  EXPECT_EQ(encodePendingRequests(requests), kStoredBefore);
  EXPECT_EQ(encodePendingRequests({}), R"({"requests":[],"version":1})");
}

TEST(PendingRequestsJsonTest, TextThatIsNotUtf8StillMakesJson) {
  const NotificationRequest request{.identifier = "eod-\xED\xA0\x80",
                                    .title =
                                        "a\xFF"
                                        "b\xC3("
                                        "e\xF0\x9F\xA7",
                                    .body = "",
                                    .trigger = CalendarTrigger{2027, 1, 2, 3, 4}};
  const auto decoded = decodePendingRequests(encodePendingRequests({request}));
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->size(), 1u);
  EXPECT_EQ((*decoded)[0].identifier, "eod-\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ((*decoded)[0].title, "a\uFFFDb\uFFFD(e\uFFFD");
}

std::string listOf(std::string_view requests) {
  return R"({"version":1,"requests":[)" + std::string(requests) + "]}";
}

std::string requestWith(std::string_view identifier, std::string_view sound,
                        std::string_view trigger) {
  return R"({"identifier":")" + std::string(identifier) +
         R"(","title":"t","body":"b","defaultSound":)" + std::string(sound) + R"(,"trigger":)" +
         std::string(trigger) + "}";
}

constexpr std::string_view kTrigger = R"({"year":2026,"month":12,"day":17,"hour":18,"minute":30})";

// What a stored list may hold beyond what the encoder writes, and what the
// reader has always kept of it: the identifiers read, or nothing at all.
TEST(PendingRequestsJsonTest, KeepsWhatItAlwaysKept) {
  const std::string wholeNumbers =
      listOf(requestWith("whole", "false",
                         R"({"year":2026.0,"month":12e0,"day":1.7e1,"hour":-0,"minute":30,)"
                         R"("second":"x"})"));
  const struct {
    std::string json;
    std::optional<std::vector<std::string>> identifiers;
  } cases[] = {
      {R"({"version":1.0,"requests":[]})", std::vector<std::string>{}},
      {R"({"version":"1","requests":[]})", std::nullopt},
      {R"({"version":1,"requests":{}})", std::nullopt},
      {R"({"version":1})", std::nullopt},
      {R"({"version":2,"version":1,"requests":[]})", std::vector<std::string>{}},
      {listOf("1,null,[]," + requestWith("a", "true", kTrigger)), std::vector<std::string>{"a"}},
      {listOf(requestWith("number", "1", kTrigger)), std::vector<std::string>{}},
      {listOf(requestWith("no trigger", "true", "null")), std::vector<std::string>{}},
      {wholeNumbers, std::vector<std::string>{"whole"}},
      {listOf(requestWith("fraction", "true",
                          R"({"year":2026.5,"month":12,"day":17,"hour":18,"minute":30})")),
       std::vector<std::string>{}},
      {listOf(requestWith("past int", "true",
                          R"({"year":2147483648,"month":12,"day":17,"hour":18,"minute":30})")),
       std::vector<std::string>{}},
      {listOf(requestWith("no minute", "true", R"({"year":2026,"month":12,"day":17,"hour":18})")),
       std::vector<std::string>{}},
      {listOf(R"({"identifier":"first","identifier":"last","title":"t","body":"b",)"
              R"("defaultSound":true,"trigger":)" +
              std::string(kTrigger) + "}"),
       std::vector<std::string>{"last"}},
  };
  for (const auto& [json, identifiers] : cases) {
    const auto decoded = decodePendingRequests(json);
    ASSERT_EQ(decoded.has_value(), identifiers.has_value()) << json;
    if (!decoded) continue;
    std::vector<std::string> read;
    for (const auto& request : *decoded) read.push_back(request.identifier);
    EXPECT_EQ(read, *identifiers) << json;
  }
  const auto whole = decodePendingRequests(wholeNumbers);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->at(0).trigger, (CalendarTrigger{2026, 12, 17, 0, 30}));
  EXPECT_FALSE(whole->at(0).defaultSound);
}

}  // namespace
}  // namespace noeda
