#include "model/session_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace noeda {
namespace {

const char* const kUuid = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

ActivitySession session(std::string bundleID, std::string name, TokenType type, double start,
                        double end, std::int64_t raw) {
  return ActivitySession{*Uuid::parse(kUuid),
                         std::move(bundleID),
                         std::move(name),
                         type,
                         fromReferenceSeconds(start),
                         fromReferenceSeconds(end),
                         raw};
}

// One stored object: the seven valid members less `drop`, then `extra`.
std::string object(const std::string& drop = "", const std::string& extra = "") {
  const std::pair<const char*, const char*> members[] = {
      {"id", "\"6F9619FF-8B86-D011-B42D-00C04FC964FF\""},
      {"appBundleID", "\"com.apple.dt.Xcode\""},
      {"appName", "\"Xcode\""},
      {"tokenType", "\"reasoning\""},
      {"startTime", "759123456.789"},
      {"endTime", "759123516.5"},
      {"rawTokens", "42"},
  };
  std::string text = "{";
  for (const auto& [key, value] : members) {
    if (key == drop) continue;
    if (text.size() > 1) text += ",";
    text += std::string("\"") + key + "\":" + value;
  }
  if (!extra.empty()) text += (text.size() > 1 ? "," : "") + extra;
  return text + "}";
}

std::string appNameOfOneEncoded(const std::string& name) {
  const std::string json =
      encodeSessions({session("x", name, TokenType::input, 759123456, 759123457, 1)});
  const std::string start = "\"appName\":";
  const std::size_t from = json.find(start) + start.size();
  return json.substr(from, json.find(",\"tokenType\"") - from);
}

TEST(SessionJsonTest, EncodesTheSevenMembersInOrderWithoutSpaces) {
  EXPECT_EQ(encodeSessions({}), "[]");
  const std::vector<ActivitySession> sessions = {
      session("com.apple.dt.Xcode", "Xcode", TokenType::reasoning, 759123456.789, 759123516.5, 42),
      session("browser.ai.chat.openai.com", "ChatGPT", TokenType::ai, 759000000, -12.25, -3),
  };
  EXPECT_EQ(encodeSessions(sessions),
            "[{\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"appBundleID\":"
            "\"com.apple.dt.Xcode\",\"appName\":\"Xcode\",\"tokenType\":\"reasoning\","
            "\"startTime\":759123456.789,\"endTime\":759123516.5,\"rawTokens\":42},"
            "{\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"appBundleID\":"
            "\"browser.ai.chat.openai.com\",\"appName\":\"ChatGPT\",\"tokenType\":\"ai\","
            "\"startTime\":759000000,\"endTime\":-12.25,\"rawTokens\":-3}]");
}

TEST(SessionJsonTest, EscapesQuotesBackslashesAndControlsAndKeepsOtherText) {
  EXPECT_EQ(appNameOfOneEncoded("a\"b\\c/d"), "\"a\\\"b\\\\c/d\"");
  EXPECT_EQ(appNameOfOneEncoded("\b\f\n\r\t\x01\x1f\x7f"), "\"\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\"");
  EXPECT_EQ(appNameOfOneEncoded(std::string("nul\0end", 7)), "\"nul\\u0000end\"");
  EXPECT_EQ(appNameOfOneEncoded("Caf\xC3\xA9 \xE2\x80\x94 \xE6\x97\xA5 \xF0\x9F\xA7\xA0"),
            "\"Caf\xC3\xA9 \xE2\x80\x94 \xE6\x97\xA5 \xF0\x9F\xA7\xA0\"");
}

// Without the repair one bad application name would make the whole stored
// day undecodable, and the day would be lost.
TEST(SessionJsonTest, InvalidUtf8BecomesReplacementCharactersAndTheDayStillDecodes) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string name;
    std::string written;
  };
  const Case cases[] = {
      {"a\xFF"
       "b",
       "a" + fffd + "b"},
      {"end\xC3", "end" + fffd},  // cut after the lead byte
      {"\xE2\x82"
       "x",
       fffd + "x"},                                     // one maximal subpart, one replacement
      {"\xC0\xAF", fffd + fffd},                        // overlong
      {"\xED\xA0\x80", fffd + fffd + fffd},             // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // past U+10FFFF
      {"\xF0\x9F\xA7", fffd},
      {"\x80\xBF"
       "ok\xC3\xA9",
       fffd + fffd + "ok\xC3\xA9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(appNameOfOneEncoded(c.name), "\"" + c.written + "\"");
    const auto decoded = decodeSessions(
        encodeSessions({session(c.name, c.name, TokenType::output, 759123456, 759123457, 5)}));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->at(0).appName, c.written);
    EXPECT_EQ(decoded->at(0).appBundleID, c.written);
  }
}

TEST(SessionJsonTest, DecodingWhatWasEncodedGivesTheSameSessions) {
  std::vector<ActivitySession> sessions;
  double start = 759123456.123456;
  for (int i = 0; i < 40; ++i) {
    const double end = start + 60.0 + i * 0.001;
    sessions.push_back(ActivitySession{Uuid::random(), "com.example.app" + std::to_string(i),
                                       "App \"" + std::to_string(i) + "\" \xE2\x9C\x93\n",
                                       allTokenTypes[i % 4], fromReferenceSeconds(start),
                                       fromReferenceSeconds(end), i * 37 - 100});
    start = end + 0.1;
  }
  sessions.push_back(session("spotlight.source", "", TokenType::reasoning, -978307200.5, 0, 0));
  EXPECT_EQ(decodeSessions(encodeSessions(sessions)), sessions);
}

TEST(SessionJsonTest, ReadsStoredTextInAnyMemberOrderWithEscapedSlashes) {
  const std::string stored =
      " [{\"rawTokens\":250,\"tokenType\":\"ai\",\"endTime\":759124456.78912342,"
      "\"appName\":\"chat.openai.com\",\"startTime\":759123456.78912342,"
      "\"id\":\"6f9619ff-8b86-d011-b42d-00c04fc964ff\","
      "\"appBundleID\":\"browser.ai.chat.openai.com\\/x\"}]\n";
  const auto decoded = decodeSessions(stored);
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->size(), 1u);
  const ActivitySession& s = decoded->front();
  EXPECT_EQ(s.id.string(), kUuid);
  EXPECT_EQ(s.appBundleID, "browser.ai.chat.openai.com/x");
  EXPECT_EQ(s.appName, "chat.openai.com");
  EXPECT_EQ(s.tokenType, TokenType::ai);
  EXPECT_EQ(referenceSeconds(s.startTime), 759123456.78912342);
  EXPECT_EQ(referenceSeconds(s.endTime), 759124456.78912342);
  EXPECT_EQ(s.rawTokens, 250);
}

TEST(SessionJsonTest, ReencodingDecodedTextReproducesItsNumbers) {
  // Each the shortest text of its double, as the stores hold them.
  const char* const times[] = {"759123456.7891234", "759123456.9999999", "759123456",
                               "759123456.1",       "-978307200.000001", "0.5",
                               "8000000000"};
  for (const char* time : times) {
    const std::string text =
        "[{\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"appBundleID\":\"a\",\"appName\":"
        "\"b\",\"tokenType\":\"input\",\"startTime\":" +
        std::string(time) + ",\"endTime\":" + time + ",\"rawTokens\":9223372036854775807}]";
    const auto decoded = decodeSessions(text);
    ASSERT_TRUE(decoded.has_value()) << time;
    EXPECT_EQ(encodeSessions(*decoded), text);
  }
}

TEST(SessionJsonTest, AcceptsNumbersAndMembersTheEncoderWouldNotWrite) {
  struct Case {
    std::string json;
    std::int64_t rawTokens;
    double startTime;
  };
  const auto with = [](const std::string& key, const std::string& value) {
    return "[" + object(key, "\"" + key + "\":" + value) + "]";
  };
  const Case cases[] = {
      {with("rawTokens", "7.0"), 7, 759123456.789},
      {with("rawTokens", "1e3"), 1000, 759123456.789},
      {with("rawTokens", "-0.0"), 0, 759123456.789},
      {with("rawTokens", "-9223372036854775808"), INT64_MIN, 759123456.789},
      {with("rawTokens", "-9223372036854775808.0"), INT64_MIN, 759123456.789},
      {with("startTime", "759123456"), 42, 759123456.0},
      {with("startTime", "7.59e8"), 42, 759000000.0},
      {"[" + object("", "\"extra\":{\"a\":[1,null]},\"note\":null,\"id2\":3") + "]", 42,
       759123456.789},
  };
  for (const Case& c : cases) {
    const auto decoded = decodeSessions(c.json);
    ASSERT_TRUE(decoded.has_value()) << c.json;
    EXPECT_EQ(decoded->at(0).rawTokens, c.rawTokens) << c.json;
    EXPECT_EQ(referenceSeconds(decoded->at(0).startTime), c.startTime) << c.json;
  }
  EXPECT_EQ(decodeSessions("[]"), std::vector<ActivitySession>{});
}

TEST(SessionJsonTest, OneBadObjectFailsTheWholeList) {
  const auto with = [](const std::string& key, const std::string& value) {
    return object(key, "\"" + key + "\":" + value);
  };
  std::vector<std::string> badObjects = {
      with("id", "42"),
      with("id", "\"6F9619FF-8B86-D011-B42D-00C04FC964F\""),
      with("id", "\"not a uuid\""),
      with("appBundleID", "null"),
      with("appName", "7"),
      with("tokenType", "\"thinking\""),
      with("tokenType", "\"Reasoning\""),
      with("startTime", "\"759123456\""),
      with("endTime", "null"),
      with("endTime", "1e300"),  // no timestamp can hold it
      with("rawTokens", "\"42\""),
      with("rawTokens", "7.5"),
      with("rawTokens", "true"),
      with("rawTokens", "9223372036854775808"),
      with("rawTokens", "9.3e18"),
      "42",
      "null",
      "[]",
  };
  for (const char* member :
       {"id", "appBundleID", "appName", "tokenType", "startTime", "endTime", "rawTokens"}) {
    badObjects.push_back(object(member));
  }
  ASSERT_TRUE(decodeSessions("[" + object() + "," + object() + "]").has_value());
  for (const std::string& bad : badObjects) {
    EXPECT_EQ(decodeSessions("[" + object() + "," + bad + "," + object() + "]"), std::nullopt)
        << bad;
  }
}

TEST(SessionJsonTest, RejectsTextThatIsNotOneArray) {
  for (const std::string& text :
       {std::string(), std::string("  "), object(), "[" + object() + "] x", "[" + object() + "][]",
        "[" + object() + ",]", "[" + object("appName", "\"appName\":\"a\xFF\"") + "]",
        std::string("null"), "[" + object()}) {
    EXPECT_EQ(decodeSessions(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace noeda
