// The host program as a browser runs it: pipes for its standard input and
// output, and a real socket in a private runtime folder where the program
// would listen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/browser/bridge_messages.h"
#include "platform/browser/bridge_names.h"
#include "platform/browser/host_session.h"
#include "platform/browser/native_frame.h"
#include "platform/browser_host/bridge_test_server.h"
#include "platform/browser_host/frame_header.h"
#include "platform/browser_host/host_child.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// Generous for slow machines; the host retries every two seconds.
constexpr auto patience = 10s;

const std::string connectedReply = R"({"ok":true,"connected":true})";
const std::string disconnectedReply = R"({"ok":true,"connected":false})";

std::string tab(std::string_view url) {
  return encodeFrame(R"({"url":")" + std::string(url) + R"("})");
}

HostReport fromThisProcess(std::optional<std::string> url) {
  return {static_cast<int>(::getpid()), std::filesystem::read_symlink("/proc/self/exe").string(),
          std::move(url)};
}

class HostProgram : public ::testing::Test {
 protected:
  // Short, for the 108 bytes of a socket's path.
  test::TemporaryFolder runtime = test::TemporaryFolder::forPurpose("host");
  test::BridgeTestServer program{runtime.string()};

  test::HostChild startHostFromChromium() {
    return test::HostChild(
        {NOEDA_BROWSER_HOST, std::string("chrome-extension://") + chromiumExtensionID + "/",
         "--parent-window=0"},
        runtime.string());
  }
  test::HostChild startHostFromFirefox() {
    return test::HostChild(
        {NOEDA_BROWSER_HOST, "/usr/lib/mozilla/native-messaging-hosts/x.json", firefoxExtensionID},
        runtime.string());
  }
};

TEST_F(HostProgram, ForwardsEachAddressWithItsParentAsTheBrowserAndAnswersEachMessage) {
  ASSERT_TRUE(program.start());
  auto host = startHostFromChromium();
  ASSERT_TRUE(host.started());
  ASSERT_TRUE(program.accept(patience));

  host.send(tab("https://chat.example/c/1"));
  EXPECT_EQ(program.readReport(patience), fromThisProcess("https://chat.example/c/1"));
  EXPECT_EQ(host.readFrame(patience), connectedReply);
  host.send(encodeFrame(R"({"url":null})"));
  EXPECT_EQ(program.readReport(patience), fromThisProcess(std::nullopt));
  EXPECT_EQ(host.readFrame(patience), connectedReply);

  host.closeInput();
  EXPECT_EQ(host.waitForExit(patience), 0);
  EXPECT_TRUE(program.hostHungUp(patience));
  EXPECT_EQ(host.remainingOutput(), "");
  EXPECT_THAT(host.diagnostics(), Not(HasSubstr("chat.example")));
}

TEST_F(HostProgram, ConnectsToAProgramStartedLaterAndSendsTheLatestAddress) {
  auto host = startHostFromFirefox();
  host.send(tab("https://a.example/") + tab("https://meet.example/room"));
  EXPECT_EQ(host.readFrame(patience), disconnectedReply);
  EXPECT_EQ(host.readFrame(patience), disconnectedReply);

  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.accept(patience));
  EXPECT_EQ(program.readReport(patience), fromThisProcess("https://meet.example/room"));
}

TEST_F(HostProgram, ResendsTheLatestAddressAfterTheProgramRestarts) {
  ASSERT_TRUE(program.start());
  auto host = startHostFromChromium();
  ASSERT_TRUE(program.accept(patience));
  host.send(tab("https://chat.example/"));
  ASSERT_EQ(program.readReport(patience), fromThisProcess("https://chat.example/"));

  program.stop();
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.accept(patience));
  EXPECT_EQ(program.readReport(patience), fromThisProcess("https://chat.example/"));
  host.send(tab("https://chat.example/next"));
  EXPECT_EQ(program.readReport(patience), fromThisProcess("https://chat.example/next"));
  EXPECT_THAT(host.diagnostics(), Not(HasSubstr("chat.example")));
}

TEST_F(HostProgram, EndsOnABadFrameWithARefusalAndStatusTwo) {
  struct Case {
    const char* name;
    std::string bytes;
    HostEnd end;
  };
  const Case cases[] = {
      {"zero length", test::frameHeader(0), HostEnd::emptyFrame},
      {"over the limit", test::frameHeader(maxFrameFromBrowser + 1) + "{}", HostEnd::frameTooLong},
      {"invalid UTF-8", encodeFrame("{\"url\":\"https://secret.example/\xff\"}"),
       HostEnd::malformedMessage},
      {"not an object", encodeFrame(R"("https://secret.example/")"), HostEnd::malformedMessage},
  };
  ASSERT_TRUE(program.start());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = startHostFromChromium();
    ASSERT_TRUE(program.accept(patience));
    host.send(tab("https://a.example/"));
    ASSERT_TRUE(program.readReport(patience));
    host.send(c.bytes);
    EXPECT_EQ(host.readFrame(patience), connectedReply);
    EXPECT_EQ(host.readFrame(patience), encodeHostRefusal(c.end));
    EXPECT_EQ(host.waitForExit(patience), 2);
    EXPECT_EQ(host.remainingOutput(), "");
    EXPECT_FALSE(program.readReport(100ms));
    EXPECT_THAT(host.diagnostics(), Not(HasSubstr("secret.example")));
  }
}

TEST_F(HostProgram, NeverSendsToAServerOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a socket as another user needs root";
  constexpr uid_t nobody = 65534;
  ASSERT_TRUE(program.start(nobody));
  auto host = startHostFromChromium();
  ASSERT_TRUE(program.accept(patience));
  EXPECT_TRUE(program.hostHungUp(patience));
  host.send(tab("https://a.example/"));
  EXPECT_EQ(host.readFrame(patience), disconnectedReply);
  EXPECT_THAT(host.diagnostics(), HasSubstr("another user"));
}

}  // namespace
}  // namespace noeda
