#include "platform/browser/host_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/browser/native_frame.h"
#include "platform/browser_host/frame_header.h"
#include "platform/browser_host/recording_program_link.h"

namespace noeda {
namespace {

using test::RecordingProgramLink;

const BrowserIdentity browser{4242, "/usr/lib/chromium/chromium"};

std::string tab(std::string_view url) {
  return encodeFrame(R"({"url":")" + std::string(url) + R"("})");
}

std::vector<std::string> payloadsOf(const std::string& bytes) {
  FrameReader reader(maxFrameFromBrowser);
  reader.append(bytes);
  std::vector<std::string> payloads;
  for (auto next = reader.next(); next.status == FrameReader::Status::frame; next = reader.next()) {
    payloads.push_back(next.payload);
  }
  return payloads;
}

HostReport reportOf(std::optional<std::string> url) {
  return {browser.pid, browser.executable, url};
}

const std::string connectedReply = R"({"ok":true,"connected":true})";
const std::string disconnectedReply = R"({"ok":true,"connected":false})";

TEST(HostSession, ForwardsEachNewAddressWithTheBrowserAndAnswersEachMessage) {
  RecordingProgramLink program;
  HostSession session(browser, program);
  session.receive(tab("https://a.example/") + encodeFrame(R"({"url":null})"));
  session.receive(tab("https://b.example/"));
  EXPECT_EQ(program.reports(),
            (std::vector<HostReport>{reportOf("https://a.example/"), reportOf(std::nullopt),
                                     reportOf("https://b.example/")}));
  EXPECT_EQ(payloadsOf(session.takeReplies()),
            (std::vector<std::string>{connectedReply, connectedReply, connectedReply}));
  EXPECT_EQ(session.takeReplies(), "");
  EXPECT_EQ(session.end(), std::nullopt);
}

TEST(HostSession, AFrameSplitByteByByteIsOneMessage) {
  RecordingProgramLink program;
  HostSession session(browser, program);
  const std::string bytes = tab("https://a.example/");
  for (const char byte : bytes) session.receive(std::string_view(&byte, 1));
  EXPECT_EQ(program.reports(), std::vector<HostReport>{reportOf("https://a.example/")});
  EXPECT_EQ(payloadsOf(session.takeReplies()), std::vector<std::string>{connectedReply});
}

TEST(HostSession, TheSameAddressAgainIsAnsweredButNotSentAgain) {
  RecordingProgramLink program;
  HostSession session(browser, program);
  session.receive(tab("https://a.example/") + tab("https://a.example/"));
  EXPECT_EQ(program.frames.size(), 1u);
  EXPECT_EQ(payloadsOf(session.takeReplies()).size(), 2u);
}

TEST(HostSession, KeepsTheLatestAddressWhileAwayAndSendsItOnReconnection) {
  RecordingProgramLink program;
  program.up = false;
  HostSession session(browser, program);
  session.programConnected();  // nothing to send yet
  session.receive(tab("https://a.example/") + tab("https://b.example/"));
  EXPECT_EQ(payloadsOf(session.takeReplies()),
            (std::vector<std::string>{disconnectedReply, disconnectedReply}));

  program.up = true;
  session.programConnected();
  session.programConnected();  // a new connection: the program has nothing from us
  EXPECT_EQ(program.reports(), (std::vector<HostReport>{reportOf("https://b.example/"),
                                                        reportOf("https://b.example/")}));
}

TEST(HostSession, AFailedSendAnswersDisconnectedAndIsRepeatedOnReconnection) {
  RecordingProgramLink program;
  HostSession session(browser, program);
  program.failNextSend = true;
  session.receive(tab("https://a.example/"));
  EXPECT_EQ(payloadsOf(session.takeReplies()), std::vector<std::string>{disconnectedReply});
  EXPECT_TRUE(program.frames.empty());
  program.up = true;
  session.programConnected();
  EXPECT_EQ(program.reports(), std::vector<HostReport>{reportOf("https://a.example/")});
}

TEST(HostSession, AnAddressTooLongForTheProgramsFrameLimitIsReportedAsNone) {
  RecordingProgramLink program;
  HostSession session(browser, program);
  const std::string longest(maxFrameFromBrowser - 12, 'x');
  session.receive(tab(longest));
  EXPECT_EQ(program.reports(), std::vector<HostReport>{reportOf(std::nullopt)});
  EXPECT_EQ(payloadsOf(session.takeReplies()), std::vector<std::string>{connectedReply});
}

// Whatever is wrong, the host says so in a last reply, forwards nothing of
// it and ends; nothing after the fault is read.
TEST(HostSession, BadInputEndsTheSessionWithARefusal) {
  struct Case {
    const char* name;
    std::string bytes;
    HostEnd end;
  };
  const Case cases[] = {
      {"zero length", test::frameHeader(0), HostEnd::emptyFrame},
      {"over the limit", test::frameHeader(maxFrameFromBrowser + 1), HostEnd::frameTooLong},
      {"invalid UTF-8", encodeFrame("{\"url\":\"https://a.example/\xc0\xaf\"}"),
       HostEnd::malformedMessage},
      {"not an object", encodeFrame(R"(["https://a.example/"])"), HostEnd::malformedMessage},
      {"not JSON", encodeFrame("url=https://a.example/"), HostEnd::malformedMessage},
      {"no url", encodeFrame(R"({"href":"https://a.example/"})"), HostEnd::malformedMessage},
      {"url of the wrong type", encodeFrame(R"({"url":42})"), HostEnd::malformedMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingProgramLink program;
    HostSession session(browser, program);
    session.receive(tab("https://a.example/") + c.bytes + tab("https://after.example/"));
    EXPECT_EQ(session.end(), c.end);
    EXPECT_EQ(program.reports(), std::vector<HostReport>{reportOf("https://a.example/")});
    EXPECT_EQ(payloadsOf(session.takeReplies()),
              (std::vector<std::string>{connectedReply, encodeHostRefusal(c.end)}));
    session.receive(tab("https://later.example/"));
    EXPECT_EQ(session.takeReplies(), "");
    EXPECT_EQ(program.frames.size(), 1u);
  }
}

TEST(HostSession, AClosedPipeEndsQuietlyBetweenFramesAndAsTruncatedInsideOne) {
  RecordingProgramLink program;
  HostSession between(browser, program);
  between.receive(tab("https://a.example/"));
  between.takeReplies();
  between.receiveEnd();
  EXPECT_EQ(between.end(), HostEnd::browserClosed);
  EXPECT_EQ(between.takeReplies(), "");

  HostSession inside(browser, program);
  inside.receive(tab("https://a.example/").substr(0, 7));
  inside.receiveEnd();
  EXPECT_EQ(inside.end(), HostEnd::truncatedFrame);
  EXPECT_EQ(payloadsOf(inside.takeReplies()),
            std::vector<std::string>{encodeHostRefusal(HostEnd::truncatedFrame)});
}

}  // namespace
}  // namespace noeda
